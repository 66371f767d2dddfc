// Serves a folder (build-web/dist by default) on 127.0.0.1 and prints its
// address: `node scripts/serve-web.mjs [FOLDER] [PORT]`. The browser tests
// serve the page with it too, on a free port.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};

// Serves root on 127.0.0.1 at a free port. Nothing is cached, so a rebuilt
// bundle is what the next load sees. `inject` is script put first in every
// HTML page, for a browser whose driver cannot run any before the page's own.
export async function serve(root, { headers = {}, port: wanted = 0, inject = '' } = {}) {
  root = fs.realpathSync(root);
  const served = [];
  const server = http.createServer(async (req, res) => {
    const send = (status, body = '', type = 'text/plain; charset=utf-8') => {
      served.push({ method: req.method, url: req.url, status });
      res.writeHead(status, {
        'Content-Type': type,
        'Content-Length': Buffer.byteLength(body),
        'Cache-Control': 'no-store',
        ...headers,
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed\n');
    let file;
    try {
      const pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      file = path.join(root, pathname);
      if (file !== root && !file.startsWith(root + path.sep)) return send(403, 'outside the served folder\n');
      let st = await fs.promises.stat(file);
      if (st.isDirectory()) {
        file = path.join(file, 'index.html');
        st = await fs.promises.stat(file);
      }
      const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
      let body = await fs.promises.readFile(file);
      if (inject && type.startsWith('text/html')) {
        const html = body.toString('utf8');
        const at = html.match(/^\s*<!doctype[^>]*>/i)?.[0].length ?? 0;
        body = `${html.slice(0, at)}<script>${inject}</script>${html.slice(at)}`;
      }
      send(200, body, type);
    } catch (e) {
      // The browser asks for an icon by itself; that is no fault of the page.
      if (req.url === '/favicon.ico') return send(204);
      send(e.code === 'ENOENT' || e.code === 'ENOTDIR' ? 404 : 400, `${e.code || e.message}\n`);
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(wanted, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    root,
    port,
    url: `http://127.0.0.1:${port}/`,
    served,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] || path.join(here, '..', 'build-web', 'dist');
  const { url } = await serve(folder, { port: Number(process.argv[3] ?? 8080) });
  console.log(`serving ${folder} at ${url} (Ctrl+C stops)`);
}
