// The release's web zip as a host puts it up: unpacked and served by a bare
// static server that knows HTML, script and style but not .wasm, and sends
// nothing compressed. TARNWICK_WEB_ZIP names the zip (build-release/'s by
// default). Run by scripts/test-release.sh once the release is built, so its
// name stays out of the browser pass's *.test.mjs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session } from './driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));

function releaseZip() {
  if (process.env.TARNWICK_WEB_ZIP) return process.env.TARNWICK_WEB_ZIP;
  const folder = path.join(root, 'build-release');
  const name = fs.readdirSync(folder).find((f) => f.endsWith('-web.zip'));
  assert.ok(name, `no web zip in ${folder}`);
  return path.join(folder, name);
}

const TYPES = { '.html': 'text/html', '.js': 'application/javascript', '.css': 'text/css' };

function bareServer(folder) {
  const server = http.createServer((req, res) => {
    const file = path.join(folder, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const target = file.endsWith('/') ? path.join(file, 'index.html') : file;
    if (!target.startsWith(folder + path.sep) || !fs.existsSync(target)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(target)] || 'application/octet-stream' });
    res.end(fs.readFileSync(target));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('the unpacked web zip plays from a server that sends .wasm untyped and uncompressed', async () => {
  const unpacked = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-web-zip-'));
  const server = { close: () => {} };
  let s;
  try {
    execFileSync('unzip', ['-q', releaseZip(), '-d', unpacked]);
    const top = fs.readdirSync(unpacked);
    assert.equal(top.length, 1, `one top folder, not ${top}`);
    const folder = path.join(unpacked, top[0]);
    const bare = await bareServer(folder);
    server.close = () => bare.close();
    s = await Session.launch();
    const wasmTypes = [];
    s.page.on('response', (r) => {
      if (r.url().endsWith('.wasm')) wasmTypes.push(`${r.headers()['content-type']} ${r.headers()['content-encoding'] ?? ''}`);
    });
    await s.open(`http://127.0.0.1:${bare.address().port}/`);
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    assert.deepEqual(wasmTypes, ['application/octet-stream '], 'the wasm came untyped and uncompressed');
    await s.click('#no');
    await s.waitFor(() => window.tarnwick.frames >= 30, { message: 'the show drawing after No', timeout: 60000 });
    s.assertClean();
  } finally {
    await s?.close();
    server.close();
    fs.rmSync(unpacked, { recursive: true, force: true });
  }
});
