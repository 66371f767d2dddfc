// WebKit for the browser cases: Debian's WebKitWebDriver drives WebKitGTK's
// MiniBrowser on an X display of its own, over classic W3C WebDriver. That
// protocol tells nothing of the page's console or errors, so the page is
// served with a recorder put first in it, and the server's own log gives the
// failed requests.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import { serve } from '../../scripts/serve-web.mjs';
import { startDisplay } from './display.mjs';
import { PageLog, WINDOW, decodePng } from './driver.mjs';

export const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Keeps what the page says for the driver to take at its next call. Errors
// are judged after every listener has run, so one the page handles itself
// (preventDefault) is no error of the page's.
function recorder() {
  const log = [];
  window.__tarnwickLog = log;
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type];
    console[type] = function (...args) {
      log.push({ console: type, text: args.map(String).join(' ') });
      return original.apply(this, args);
    };
  }
  const later = (event, text) => setTimeout(() => { if (!event.defaultPrevented) log.push({ error: text() }); });
  // WebKit's stack holds neither the error's name nor its message.
  const told = (x) => (x && typeof x === 'object' && 'message' in x ? `${x.name}: ${x.message}${x.stack ? `\n${x.stack}` : ''}` : String(x));
  addEventListener('error', (e) => later(e, () => (e.error ? told(e.error) : e.message)));
  addEventListener('unhandledrejection', (e) => later(e, () => `unhandled rejection: ${told(e.reason)}`));
  for (const kind of ['alert', 'confirm', 'prompt']) {
    window[kind] = (message) => {
      log.push({ error: `native ${kind} dialog: ${message}` });
      return kind === 'prompt' ? null : false;
    };
  }
}

// Runs a function's source in the page with its arguments, waits for what it
// returns, and brings the recorder's lines along.
const EXEC = `const [source, args, done] = arguments;
const take = () => (window.__tarnwickLog || []).splice(0);
Promise.resolve().then(() => (0, eval)('(' + source + ')')(...args))
  .then((value) => done({ value: value === undefined ? null : value, log: take() }),
        (e) => done({ threw: String(e), log: take() }));`;

// Puppeteer's key names as WebDriver's code points.
const KEYS = {
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xE031 + i)])),
};
function keyValue(key) {
  if (KEYS[key]) return KEYS[key];
  if ([...key].length === 1) return key;
  throw new Error(`Unknown key: "${key}"`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().once('error', reject).listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The driver and the browser it starts, all in one process group.
const live = new Set();
process.on('exit', () => {
  for (const proc of live) kill(proc);
});
function kill(proc) {
  if (proc.exitCode !== null || proc.signalCode !== null) return;
  try {
    process.kill(-proc.pid, 'SIGKILL');
  } catch {
    proc.kill('SIGKILL');
  }
}

export class WebKitSession extends PageLog {
  constructor() {
    super();
    this.engine = 'webkit';
    this.timings = {};
    this.display = null;
    this.driver = null;
    this.base = null;
    this.id = null;
    this.server = null;
    this.scripts = [];
    this.closed = null;
  }

  static async launch({ timeout = 60000, env = process.env } = {}) {
    const s = new WebKitSession();
    const t0 = performance.now();
    try {
      s.display = await startDisplay(WINDOW);
      const port = await freePort();
      // WebKitGTK 2.50's background wasm compiles can overwrite an
      // interpreted caller's frame, and the player's render then fails: the
      // engine's race, not the page's (figures in README.md). The cases judge
      // the page with the compiles made on its own thread.
      s.driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
        env: { ...env, DISPLAY: s.display.display, JSC_useConcurrentJIT: 'false' },
        detached: true, stdio: ['ignore', 'ignore', 'pipe'],
      });
      live.add(s.driver);
      let said = '';
      s.driver.stderr.on('data', (c) => { said = (said + c).slice(-4000); });
      const gone = new Promise((_, reject) => {
        s.driver.once('error', reject);
        s.driver.once('exit', (code) => reject(new Error(`WebKitWebDriver exited (${code}): ${said}`)));
      });
      gone.catch(() => {});
      s.base = `http://127.0.0.1:${port}`;
      const end = Date.now() + timeout;
      await Promise.race([gone, (async () => {
        while (!(await fetch(`${s.base}/status`).then((r) => r.json()).then((r) => r.value?.ready, () => false))) {
          if (Date.now() > end) throw new Error(`WebKitWebDriver not ready after ${timeout} ms: ${said}`);
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
      })()]);
      const session = await s.#call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      } } }, { session: false });
      s.id = session.sessionId;
      // A wait is one call into the page, which may last as long as the case.
      await s.#call('POST', '/timeouts', { script: 20 * 60 * 1000 });
      await s.#call('POST', '/window/rect', { x: 0, y: 0, ...WINDOW });
      s.timings.launch = performance.now() - t0;
    } catch (e) {
      await s.close();
      throw e;
    }
    return s;
  }

  async #call(method, route, body, { session = true } = {}) {
    const url = `${this.base}${session ? `/session/${this.id}` : ''}${route}`;
    const res = await fetch(url, { method, headers: { 'Content-Type': 'application/json' },
                                   body: body === undefined ? undefined : JSON.stringify(body) });
    const reply = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${route}: ${reply.value?.error}: ${reply.value?.message}`);
    return reply.value;
  }

  #keep(log) {
    for (const line of log) {
      if (line.error !== undefined) this.pageErrors.push(line.error);
      else this.console.push({ type: line.console, text: line.text, where: '' });
    }
  }

  // What the server failed to give since last asked.
  #served() {
    if (!this.server) return;
    for (const r of this.server.served.splice(0)) {
      if (r.status >= 400) this.failedRequests.push({ url: new URL(r.url, this.server.url).href, why: `HTTP ${r.status}` });
    }
  }

  async #run(fn, args) {
    const source = typeof fn === 'function' ? String(fn) : `() => (${fn})`;
    const reply = await this.#call('POST', '/execute/async', { script: EXEC, args: [source, args] });
    this.#keep(reply.log);
    this.#served();
    return reply;
  }

  async evaluate(fn, ...args) {
    const reply = await this.#run(fn, args);
    if (reply.threw !== undefined) throw new Error(`in the page: ${reply.threw}`);
    return reply.value;
  }

  // Served with the page, so only pages opened after this see it.
  async beforeLoad(fn) {
    this.scripts.push(`(${fn})();`);
  }

  // The window sized so that the page's viewport is width x height: the
  // window's frame is what its outer size has over the viewport now.
  async setViewport({ width, height }) {
    const inner = () => this.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    const [rect, now] = [await this.#call('GET', '/window/rect'), await inner()];
    await this.#call('POST', '/window/rect', { x: 0, y: 0, width: rect.width + width - now.width,
                                                height: rect.height + height - now.height });
    const got = await inner();
    if (got.width !== width || got.height !== height)
      throw new Error(`the viewport is ${got.width} x ${got.height}, not ${width} x ${height}`);
  }

  // As a new tab does elsewhere: no log, and no script of the last page's.
  async freshPage() {
    await this.#call('POST', '/url', { url: 'about:blank' });
    this.scripts = [];
    this.clearLog();
  }

  async open(target, { path: rel = '', timeout = 30000, headers } = {}) {
    let url = target;
    if (!/^[a-z]+:/.test(target)) {
      await this.server?.close();
      this.server = await serve(target, { headers, inject: [`(${recorder})();`, ...this.scripts].join('\n') });
      url = this.server.url + rel.replace(/^\//, '');
    }
    const t0 = performance.now();
    await this.#call('POST', '/timeouts', { pageLoad: timeout });
    await this.#call('POST', '/url', { url });
    this.timings.load = performance.now() - t0;
    await this.#run(() => null, []);
    return this;
  }

  async waitFor(fn, { message, timeout = 10000, args = [], failOnPageError = true } = {}) {
    const what = message || String(fn);
    const errorsBefore = this.pageErrors.length;
    const end = Date.now() + timeout;
    for (;;) {
      const reply = await this.#run(fn, args);
      if (reply.threw !== undefined) throw new Error(`the condition for "${what}" threw: ${reply.threw}\n${this.report()}`);
      if (failOnPageError && this.pageErrors.length > errorsBefore) throw new Error(`page error while waiting for: ${what}\n${this.report()}`);
      if (reply.value) return reply.value;
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for: ${what}\n${this.report()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async waitForLog(pattern, { timeout = 10000 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const found = this.lines().find((l) => pattern.test(l));
      if (found) return found;
      if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for a log line matching ${pattern}\n${this.report()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
      await this.#run(() => null, []);
    }
  }

  #keys(actions) {
    return this.#call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async press(key) {
    const value = keyValue(key);
    await this.#keys([{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  }

  keyDown(key) {
    return this.#keys([{ type: 'keyDown', value: keyValue(key) }]);
  }

  keyUp(key) {
    return this.#keys([{ type: 'keyUp', value: keyValue(key) }]);
  }

  async click(selector, { timeout = 10000 } = {}) {
    try {
      await this.waitFor((sel) => {
        const el = document.querySelector(sel);
        return !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
      }, { args: [selector], timeout, message: selector });
    } catch (e) {
      throw new Error(`no visible element matches ${selector} after ${timeout} ms\n${this.report()}`, { cause: e });
    }
    const el = await this.#call('POST', '/element', { using: 'css selector', value: selector });
    await this.#call('POST', `/element/${Object.values(el)[0]}/click`, {});
  }

  async #png() {
    return Buffer.from(await this.#call('GET', '/screenshot'), 'base64');
  }

  async screenshot(file) {
    const png = await this.#png();
    fs.writeFileSync(file, png);
    return file;
  }

  async canvasPixels(selector = 'canvas') {
    const box = await this.evaluate((sel) => {
      const c = document.querySelector(sel);
      if (!c) return { error: `no element matches ${sel}` };
      if (!(c instanceof HTMLCanvasElement)) return { error: `${sel} is a <${c.localName}>, not a canvas` };
      const r = c.getBoundingClientRect();
      return { x: Math.round(r.left + c.clientLeft), y: Math.round(r.top + c.clientTop),
               width: c.clientWidth, height: c.clientHeight, scale: devicePixelRatio };
    }, selector);
    if (box.error) throw new Error(box.error);
    if (!box.width || !box.height) throw new Error(`${selector} has no size on screen`);
    if (box.scale !== 1) throw new Error(`the page is drawn at ${box.scale} device pixels a pixel`);
    const shot = decodePng(await this.#png());
    const data = Buffer.alloc(box.width * box.height * 4);
    for (let y = 0; y < box.height; y++) {
      const from = ((box.y + y) * shot.width + box.x) * 4;
      shot.data.copy(data, y * box.width * 4, from, from + box.width * 4);
    }
    return { ...shot, width: box.width, height: box.height, data, pixel: cropPixel(box.width, box.height, data) };
  }

  close() {
    this.closed ??= (async () => {
      if (this.id) await this.#call('DELETE', '').catch(() => {});
      if (this.driver) {
        const exited = this.driver.exitCode === null && this.driver.signalCode === null
          ? new Promise((resolve) => this.driver.once('exit', resolve)) : null;
        kill(this.driver);
        await exited;
        live.delete(this.driver);
      }
      if (this.server) await this.server.close();
      await this.display?.close();
    })();
    return this.closed;
  }
}

function cropPixel(width, height, data) {
  return (x, y) => {
    if (x < 0 || y < 0 || x >= width || y >= height) throw new RangeError(`pixel ${x},${y} outside ${width}x${height}`);
    const i = (y * width + x) * 4;
    return [...data.subarray(i, i + 4)];
  };
}
