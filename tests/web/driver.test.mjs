// The driver end to end on its own fixture page, and each helper failing the
// way a case relies on.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import readline from 'node:readline';
import { serve, Session, launch, withPage, decodePng, running, ENGINES, WINDOW } from './driver.mjs';

const fixture = fileURLToPath(new URL('./fixture/', import.meta.url));

// A raw request: fetch() would tidy away a "..".
function get(port, target, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: target, method }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('serve', () => {
  let server;
  before(async () => { server = await serve(fixture); });
  after(() => server.close());

  const rows = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html?x=1', 200, 'text/html; charset=utf-8'],
    ['/fixture.js', 200, 'text/javascript; charset=utf-8'],
    ['/answer.wasm', 200, 'application/wasm'],
    ['/no-such-file', 404],
    ['/index.html/x', 404],
    ['/../driver.mjs', 404],
    ['/%2e%2e/driver.mjs', 404],
    ['/..%2fdriver.mjs', 403],
    ['/favicon.ico', 204],
  ];
  for (const [target, status, type] of rows) {
    test(`GET ${target} -> ${status}`, async () => {
      const res = await get(server.port, target);
      assert.equal(res.status, status);
      assert.equal(res.headers['cache-control'], 'no-store');
      if (type) {
        assert.equal(res.headers['content-type'], type);
        const file = path.join(fixture, new URL(target, 'http://x').pathname.replace(/\/$/, '/index.html'));
        assert.deepEqual(res.body, fs.readFileSync(file));
      }
    });
  }

  test('HEAD has no body, other methods are refused', async () => {
    const head = await get(server.port, '/answer.wasm', 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal((await get(server.port, '/', 'POST')).status, 405);
  });

  test('listens on loopback only, at a port of its own', async () => {
    const other = await serve(fixture);
    try {
      assert.equal(server.url, `http://127.0.0.1:${server.port}/`);
      assert.notEqual(other.port, server.port);
    } finally {
      await other.close();
    }
  });
});

// Encodes rows with every filter type so the decoder's unfiltering is checked
// against pixels it did not make.
function encodePng(width, height, rgba, channels) {
  const stride = width * channels;
  const raw = Buffer.alloc((stride + 1) * height);
  const px = (y, i) => (y < 0 || i < 0 ? 0 : rgba[y * stride + i]);
  for (let y = 0; y < height; y++) {
    const f = y % 5;
    raw[y * (stride + 1)] = f;
    for (let i = 0; i < stride; i++) {
      const a = px(y, i - channels), b = px(y - 1, i), c = px(y - 1, i - channels);
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      raw[y * (stride + 1) + 1 + i] = (px(y, i) - pred) & 0xff;
    }
  }
  const chunk = (type, body) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(body.length);
    return Buffer.concat([len, Buffer.from(type, 'latin1'), body, Buffer.alloc(4)]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = channels === 4 ? 6 : 2;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

describe('decodePng', () => {
  for (const channels of [3, 4]) {
    test(`${channels} channels, all five filters`, () => {
      const w = 7, h = 10;
      const pixels = Buffer.alloc(w * h * channels);
      for (let i = 0; i < pixels.length; i++) pixels[i] = (i * 97 + (i >> 3) * 31) & 0xff;
      const img = decodePng(encodePng(w, h, pixels, channels));
      assert.equal(img.width, w);
      assert.equal(img.height, h);
      for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
          const i = (y * w + x) * channels;
          const want = [...pixels.subarray(i, i + 3), channels === 4 ? pixels[i + 3] : 255];
          assert.deepEqual(img.pixel(x, y), want, `pixel ${x},${y}`);
        }
      }
      assert.throws(() => img.pixel(w, 0), /outside/);
    });
  }
  test('refuses what it cannot read', () => {
    assert.throws(() => decodePng(Buffer.from('GIF89a..')), /not a PNG/);
  });
});

// What each engine's WebGL says it is: the same software GL on every machine,
// so pixels compare. WebKit names no renderer to a page.
const RENDERER = { chromium: /SwiftShader/, firefox: /llvmpipe/, webkit: /Apple GPU/ };
// WebKit's window keeps its toolbar's height.
const VIEWPORT = {
  chromium: [WINDOW.width, WINDOW.height],
  firefox: [WINDOW.width, WINDOW.height],
  webkit: [WINDOW.width, 730],
};

for (const engine of ENGINES) describe(`a page in ${engine}`, () => {
  let s;
  before(async () => {
    s = await launch({ engine });
    await s.open(fixture);
  });
  after(() => s?.close());

  test('loads the page and its wasm, in a 1024x768 window', async (t) => {
    assert.equal(await s.waitFor(() => window.answer, { message: 'the wasm module answered' }), 42);
    assert.equal(await s.waitFor((a, b) => window.answer === a + b && 'sum', { args: [40, 2] }), 'sum');
    assert.equal(await s.waitFor('window.answer === 42 && document.title'), 'driver fixture');
    assert.deepEqual(await s.evaluate(() => [innerWidth, innerHeight]), VIEWPORT[engine]);
    assert.match(await s.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
    }), RENDERER[engine]);
    t.diagnostic(`launch ${s.timings.launch.toFixed(0)} ms, load ${s.timings.load.toFixed(0)} ms`);
    s.assertClean();
  });

  test('reads what WebGL drew, the right way up', async () => {
    const img = await s.canvasPixels('#gl');
    assert.equal(`${img.width}x${img.height}`, '200x100');
    const rows = [
      [10, 10, [255, 0, 0, 255], 'scissored red, top left'],
      [99, 49, [255, 0, 0, 255], 'last red pixel'],
      [100, 49, [0, 0, 255, 255], 'blue right of the red'],
      [10, 90, [0, 0, 255, 255], 'blue, bottom left'],
      [150, 75, [0, 255, 0, 255], 'shader green, bottom right'],
      [100, 50, [0, 255, 0, 255], 'first green pixel'],
      [199, 99, [0, 255, 0, 255], 'last pixel'],
    ];
    for (const [x, y, want, what] of rows) assert.deepEqual(img.pixel(x, y), want, what);
  });

  test('clicks and keys arrive as real input', async () => {
    await s.click('#go');
    await s.click('#go');
    assert.match(await s.waitForLog(/clicked 2/), /console\.log: clicked 2/);
    for (const key of ['a', 'ArrowLeft', 'Escape', 'Enter']) await s.press(key);
    await s.waitFor(() => document.getElementById('keys').textContent === 'a ArrowLeft Escape Enter ',
      { message: 'four keys in order' });
  });

  test('screenshot writes the window as PNG', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-shot-'));
    try {
      const img = decodePng(fs.readFileSync(await s.screenshot(path.join(dir, 'page.png'))));
      assert.deepEqual([img.width, img.height], VIEWPORT[engine]);
      // Canvas at 17 + 3 px border: its first pixel is red.
      assert.deepEqual(img.pixel(20, 20), [255, 0, 0, 255]);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('each helper fails with a message that says why', async () => {
    await assert.rejects(s.waitFor(() => false, { timeout: 300, message: 'a condition that never comes' }),
      /timed out after 300 ms waiting for: a condition that never comes\npage log:/);
    await assert.rejects(s.waitFor(() => window.nothing.x, { message: 'x' }),
      /the condition for "x" threw: TypeError/);
    await assert.rejects(s.waitFor('window.nothing.x', { timeout: 300 }), /the condition for "window.nothing.x" threw/);
    assert.deepEqual(s.pageErrors, [], 'a throwing condition is no fault of the page');
    await assert.rejects(s.waitForLog(/never said/, { timeout: 300 }), /timed out after 300 ms waiting for a log line matching \/never said\//);
    await assert.rejects(s.click('#nope', { timeout: 300 }), /no visible element matches #nope after 300 ms/);
    await assert.rejects(s.press('NoSuchKey'), /Unknown key/);
    await assert.rejects(s.canvasPixels('#nope'), /no element matches #nope/);
    await assert.rejects(s.canvasPixels('#go'), /#go is a <button>, not a canvas/);
    await assert.rejects(s.screenshot('/nonexistent/dir/page.png'), /ENOENT/);
  });

  test('a page error ends a wait at once', async () => {
    await s.evaluate(() => setTimeout(() => { throw new Error('thrown mid-wait'); }, 100));
    const t0 = Date.now();
    await assert.rejects(s.waitFor(() => false, { timeout: 60000, message: 'nothing' }),
      /page error while waiting for: nothing[^]*thrown mid-wait/);
    assert.ok(Date.now() - t0 < 30000, 'did not wait out its timeout');
    s.clearLog();
  });

  describe('a page that goes wrong is not clean', () => {
    const rows = [
      ['error', /fixture fault/, /page error: .*fixture fault/],
      ['reject', /fixture rejects/, /page error: .*TypeError: fixture rejects/],
      ['console', /fixture complains/, /console\.error: fixture complains/],
      ['missing', /no-such-file\.js \(HTTP 404\)/, /request failed: .*no-such-file\.js \(HTTP 404\)/],
      ['confirm', /confirm said false/, /page error: native confirm dialog: leave\?/],
    ];
    for (const [fault, sign, problem] of rows) {
      test(fault, async () => {
        await s.freshPage();
        await s.open(fixture, { path: `?fault=${fault}` });
        await s.waitForLog(sign);
        assert.throws(() => s.assertClean(), problem);
      });
    }

    test('warnings count only when asked, ignored lines not at all', async () => {
      await s.freshPage();
      await s.open(fixture, { path: '?fault=warn' });
      await s.waitForLog(/fixture warns/);
      s.assertClean();
      assert.throws(() => s.assertClean({ warnings: true }), /console\.warn: fixture warns/);
      s.assertClean({ warnings: true, ignore: [/fixture warns/] });
    });
  });
});

describe('withPage', () => {
  test('closes the browser and removes its profile when the case throws', async () => {
    let proc, profile;
    await assert.rejects(withPage(fixture, async (s) => {
      proc = s.browser.process();
      profile = s.profile;
      await s.click('#go');
      await s.waitForLog(/clicked 1/);
      throw new Error('the case broke');
    }), /the case broke\npage log:\n {2}console\.log: clicked 1/);
    assert.ok(proc.exitCode !== null || proc.signalCode !== null, 'Chromium still running');
    assert.equal(fs.existsSync(profile), false, 'profile left behind');
  });

  test('a launch that cannot start cleans up after itself', async () => {
    const ours = () => fs.readdirSync(os.tmpdir()).filter((n) => n.startsWith(`tarnwick-chromium-${process.pid}-`));
    const before = ours();
    await assert.rejects(withPage(fixture, () => {}, { executablePath: '/nonexistent/chromium' }), /nonexistent/);
    assert.deepEqual(ours(), before);
  });
});

async function until(check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

describe('a run that is ended from outside', () => {
  const driver = new URL('./driver.mjs', import.meta.url).href;
  const rows = [
    ['SIGTERM', 143, 'removed at exit'],
    ['SIGINT', 130, 'removed at exit'],
    ['SIGKILL', 137, 'swept by the next launch'],
  ];
  // Each run keeps its profiles in a folder of its own: a suite running
  // beside this one would sweep a killed run's profile from the shared one.
  const runDriver = (tmp, code) => spawn(process.execPath, ['--input-type=module', '-e',
    `import { Session } from ${JSON.stringify(driver)};\n${code}`],
    { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, TMPDIR: tmp } });
  const exitCode = (child) => new Promise((resolve) => child.once('exit', (c, sig) => resolve(c ?? 128 + os.constants.signals[sig])));
  for (const [signal, code, profileFate] of rows) {
    test(`${signal} leaves no browser running, profile ${profileFate}`, async () => {
      const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-driver-'));
      try {
        const child = runDriver(tmp, `const s = await Session.launch();
           console.log(JSON.stringify({ pid: s.browser.process().pid, profile: s.profile }));
           setInterval(() => {}, 1000);`);
        const exited = exitCode(child);
        const [line] = await once(readline.createInterface({ input: child.stdout }), 'line');
        const { pid, profile } = JSON.parse(line);
        assert.ok(fs.existsSync(profile));
        assert.equal(path.dirname(profile), tmp);
        child.kill(signal);
        assert.equal(await exited, code);
        await until(() => !running(pid), `Chromium ${pid} to quit`);
        if (signal === 'SIGKILL') {
          assert.ok(fs.existsSync(profile), 'a killed process cannot tidy');
          assert.equal(await exitCode(runDriver(tmp, 'await (await Session.launch()).close();')), 0);
        }
        assert.equal(fs.existsSync(profile), false);
      } finally {
        fs.rmSync(tmp, { recursive: true, force: true });
      }
    });
  }
});
