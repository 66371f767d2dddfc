// Drives the web build in a browser for the browser cases: serves a folder on
// loopback, opens it in a fresh profile of Debian's Chromium or Firefox (or in
// WebKit, through webkit.mjs), records what went wrong on the page, and always
// tears everything down.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { before, after } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';
import { startDisplay } from './display.mjs';

export { serve };

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
export const WINDOW = { width: 1024, height: 768 };
// The engines every case runs in, unless TARNWICK_WEB_ENGINES names fewer.
export const ENGINES = (process.env.TARNWICK_WEB_ENGINES || 'chromium,firefox,webkit').split(',');

// Without the networking flags Chromium keeps calling out and the closed
// network refuses it; SwiftShader gives WebGL without a GPU.
export const FLAGS = [
  '--headless=new',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required',
  '--no-sandbox',
  '--disable-gpu-sandbox',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
];

// Browsers still open and their profiles, for a run that is ended early.
const live = new Set();
const profiles = new Set();

// Chromium runs in a process group of its own; take all of it.
function kill(proc) {
  if (!proc || proc.exitCode !== null || proc.signalCode !== null) return;
  try {
    process.kill(-proc.pid, 'SIGKILL');
  } catch {
    proc.kill('SIGKILL');
  }
}

function removeProfiles() {
  for (const dir of profiles) {
    try {
      fs.rmSync(dir, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // A dying renderer may still be writing; /tmp is cleared anyway.
    }
  }
}

// Profiles are named after the process that made them; one whose process is
// gone was left by a run that was killed outright.
const PROFILE = /^tarnwick-(?:chromium|firefox)-(\d+)-/;
function sweepProfiles() {
  for (const name of fs.readdirSync(os.tmpdir())) {
    const pid = Number(name.match(PROFILE)?.[1]);
    if (pid && !running(pid)) fs.rmSync(path.join(os.tmpdir(), name), { recursive: true, force: true });
  }
}

// A zombie counts as gone: in a container nothing may reap it.
export function running(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/stat`, 'latin1').replace(/^.*\) /s, '')[0] !== 'Z';
  } catch {
    return false;
  }
}

// The pipe would end the browser too, but not before it writes to the
// profile we are removing.
process.on('exit', () => {
  for (const b of live) kill(b.process());
  removeProfiles();
});
// A runner that times a case out sends a signal: leave no browser behind.
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => process.exit(128 + os.constants.signals[signal]));
}

// What a page said and failed at, kept alike in every engine's session.
export class PageLog {
  constructor() {
    this.console = [];        // { type, text, where }
    this.pageErrors = [];     // strings
    this.failedRequests = []; // { url, why }
  }

  lines() {
    return [
      ...this.console.map((c) => `console.${c.type}: ${c.text}${c.where ? `  (${c.where})` : ''}`),
      ...this.pageErrors.map((e) => `page error: ${e}`),
      ...this.failedRequests.map((r) => `request failed: ${r.url} (${r.why})`),
    ];
  }

  // Everything the page said or failed at, for a failure message.
  report() {
    const lines = this.lines();
    return lines.length ? `page log:\n  ${lines.join('\n  ')}` : 'page log: empty';
  }

  clearLog() {
    this.console.length = 0;
    this.pageErrors.length = 0;
    this.failedRequests.length = 0;
  }

  // Page errors, failed requests and console errors; console lines matching
  // an `ignore` pattern are let through, and warnings count only when asked.
  problems({ ignore = [], warnings = false } = {}) {
    const bad = warnings ? ['error', 'assert', 'warn'] : ['error', 'assert'];
    return [
      ...this.pageErrors.map((e) => `page error: ${e}`),
      ...this.failedRequests.map((r) => `request failed: ${r.url} (${r.why})`),
      ...this.console
        .filter((c) => bad.includes(c.type) && !ignore.some((re) => re.test(c.text)))
        .map((c) => `console.${c.type}: ${c.text}`),
    ];
  }

  assertClean(options) {
    const found = this.problems(options);
    if (found.length) throw new Error(`the page reported ${found.length} problem(s):\n  ${found.join('\n  ')}\n${this.report()}`);
  }

  // Holds a key over a few of the show's frames, as a finger does: the show
  // reads its keys once a frame. The frames are counted from the page's own
  // sight of the key: a busy browser may hand the page its input late, and
  // a press and release that arrive together are no press to the show. In
  // fullscreen the browser may keep the key (Escape) and act only on its
  // release, so there the frames count from the press.
  async hold(key) {
    await this.evaluate((k) => {
      window.heldSince = null;
      window.heldFrom = document.fullscreenElement ? window.tarnwick.frames : null;
      window.removeEventListener('keydown', window.heldSeen, true);
      window.heldSeen = (event) => {
        if (event.key === k && window.heldSince === null) window.heldSince = window.tarnwick.frames;
      };
      window.addEventListener('keydown', window.heldSeen, true);
    }, key);
    await this.keyDown(key);
    await this.waitFor(() => (window.heldSince !== null && window.tarnwick.frames >= window.heldSince + 3) ||
                             (window.heldFrom !== null && window.tarnwick.frames >= window.heldFrom + 3) ||
                             window.tarnwick.phase !== 'playing',
                       { message: `frames while ${key} is held`, timeout: 20000 });
    await this.keyUp(key);
  }
}

// Chromium and Firefox, through puppeteer (CDP and WebDriver BiDi).
export class Session extends PageLog {
  constructor(engine = 'chromium') {
    super();
    this.engine = engine;
    this.timings = {};
    this.browser = null;
    this.page = null;
    this.server = null;
    this.profile = null;
    this.display = null;
    this.closed = null;
  }

  // Launches the browser on about:blank with the recorders attached.
  // Firefox runs headless too, but its WebGL wants an X display all the same.
  static async launch({ engine = 'chromium', executablePath, args = [], timeout = 60000, env = process.env } = {}) {
    const s = new Session(engine);
    const firefox = engine === 'firefox';
    sweepProfiles();
    s.profile = fs.mkdtempSync(path.join(os.tmpdir(), `tarnwick-${engine}-${process.pid}-`));
    profiles.add(s.profile);
    const t0 = performance.now();
    try {
      if (firefox) s.display = await startDisplay(WINDOW);
      s.browser = await puppeteer.launch({
        browser: firefox ? 'firefox' : 'chrome',
        executablePath: executablePath ?? (firefox ? FIREFOX : CHROMIUM),
        env: firefox ? { ...env, DISPLAY: s.display.display } : env,
        headless: true,
        // Headless, puppeteer mutes the page by default: the sound must
        // reach the sound server as a viewer's would.
        ignoreDefaultArgs: ['--mute-audio'],
        userDataDir: s.profile,
        // The window's own frame would take its height from the page.
        defaultViewport: { ...WINDOW },
        timeout,
        // A wait runs as one call into the page: puppeteer's own limit of
        // three minutes on a call would cut a long wait short.
        protocolTimeout: 20 * 60 * 1000,
        // Over a pipe Chromium quits by itself when this process dies, even
        // by SIGKILL.
        pipe: !firefox,
        handleSIGINT: false,
        handleSIGTERM: false,
        handleSIGHUP: false,
        args: firefox ? [`--width=${WINDOW.width}`, `--height=${WINDOW.height}`, ...args]
          : [...FLAGS, `--window-size=${WINDOW.width},${WINDOW.height}`, ...args],
      });
      live.add(s.browser);
      // Firefox's first tab never has the focus, and without it a page's
      // fullscreen is refused.
      const [first] = await s.browser.pages();
      s.page = firefox || !first ? await s.browser.newPage() : first;
      if (s.page !== first) await first?.close();
      s.#record(s.page);
      s.timings.launch = performance.now() - t0;
    } catch (e) {
      await s.close();
      throw e;
    }
    return s;
  }

  // Swaps in a new tab with an empty log: what the last page still had in
  // flight no longer reaches it.
  async freshPage() {
    const old = this.page;
    this.page = await this.browser.newPage();
    this.#record(this.page);
    this.clearLog();
    await old.close();
    // Firefox then shows another tab: one in the background has no sound
    // and no input.
    await this.page.bringToFront();
    return this.page;
  }

  #record(page) {
    page.on('console', (m) => {
      const at = m.location();
      this.console.push({ type: m.type(), text: m.text(), where: at?.url ? `${at.url}:${at.lineNumber ?? '?'}` : '' });
    });
    page.on('pageerror', (e) => this.pageErrors.push(e?.stack || e?.message || String(e)));
    page.on('error', (e) => this.pageErrors.push(`page crashed: ${e.message}`));
    page.on('requestfailed', (r) => this.failedRequests.push({ url: r.url(), why: r.failure()?.errorText || 'failed' }));
    // A native dialog would hold the page for good when headless; the page
    // is meant to use its own.
    page.on('dialog', (d) => {
      this.pageErrors.push(`native ${d.type()} dialog: ${d.message()}`);
      d.dismiss().catch(() => {});
    });
    page.on('response', (r) => {
      if (r.status() >= 400) this.failedRequests.push({ url: r.url(), why: `HTTP ${r.status()}` });
    });
  }

  // Runs fn (a function) in every document before the document's own scripts.
  async beforeLoad(fn) {
    await this.page.evaluateOnNewDocument(fn);
  }

  // The page's viewport, in CSS pixels at devicePixelRatio 1.
  async setViewport({ width, height }) {
    await this.page.setViewport({ width, height, deviceScaleFactor: 1 });
  }

  // Runs fn in the page and returns its (JSON) result.
  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // Serves a folder (or takes a URL) and loads it; `path` is relative to the
  // folder's root.
  async open(target, { path: rel = '', timeout = 30000, headers } = {}) {
    let url = target;
    if (!/^[a-z]+:/.test(target)) {
      if (this.server?.root !== fs.realpathSync(target)) {
        await this.server?.close();
        this.server = await serve(target, { headers });
      }
      url = this.server.url + rel.replace(/^\//, '');
    }
    const t0 = performance.now();
    await this.page.goto(url, { waitUntil: 'load', timeout });
    this.timings.load = performance.now() - t0;
    return this;
  }

  // Waits for a line of the log (console, page error or failed request)
  // matching pattern, and returns it.
  async waitForLog(pattern, { timeout = 10000 } = {}) {
    const found = () => this.lines().find((l) => pattern.test(l));
    if (found()) return found();
    const events = ['console', 'pageerror', 'error', 'requestfailed', 'response'];
    let check, timer;
    try {
      return await new Promise((resolve, reject) => {
        // Queued so the recorders, attached first, have run.
        check = () => queueMicrotask(() => { const l = found(); if (l) resolve(l); });
        for (const e of events) this.page.on(e, check);
        timer = setTimeout(() => reject(new Error(`timed out after ${timeout} ms waiting for a log line matching ${pattern}\n${this.report()}`)), timeout);
      });
    } finally {
      clearTimeout(timer);
      for (const e of events) this.page.off(e, check);
    }
  }

  // Waits until fn (run in the page; a function or an expression) returns
  // something truthy and returns it. A page error during the wait ends it at
  // once unless allowed; so does fn throwing, which is the case's fault and
  // is kept out of the page's errors.
  async waitFor(fn, { message, timeout = 10000, args = [], failOnPageError = true } = {}) {
    const what = message || String(fn);
    const source = typeof fn === 'function' ? String(fn) : `() => (${fn})`;
    const errorsBefore = this.pageErrors.length;
    const abort = new AbortController();
    const waiting = this.page.waitForFunction((src, ...a) => {
      try {
        return (0, eval)(`(${src})`)(...a);
      } catch (e) {
        return { conditionThrew: String(e) };
      }
    }, { timeout, polling: 50, signal: abort.signal }, source, ...args);
    waiting.catch(() => {});
    let onError;
    const broke = new Promise((_, reject) => {
      onError = () => {
        if (failOnPageError && this.pageErrors.length > errorsBefore) reject(new Error(`page error while waiting for: ${what}`));
      };
      this.page.on('pageerror', onError);
      this.page.on('error', onError);
    });
    broke.catch(() => {});
    try {
      const handle = await Promise.race([waiting, broke]);
      const value = await handle.jsonValue().catch(() => true);
      await handle.dispose().catch(() => {});
      if (value?.conditionThrew) throw new Error(`the condition for "${what}" threw: ${value.conditionThrew}`);
      return value;
    } catch (e) {
      const why = e.name === 'TimeoutError' ? `timed out after ${timeout} ms waiting for: ${what}` : e.message;
      throw new Error(`${why}\n${this.report()}`, { cause: e });
    } finally {
      abort.abort();
      this.page.off('pageerror', onError);
      this.page.off('error', onError);
    }
  }

  // Real key input through the browser; key names as in page.keyboard.
  async press(key, { delay } = {}) {
    await this.page.keyboard.press(key, { delay });
  }

  keyDown(key) {
    return this.page.keyboard.down(key);
  }

  keyUp(key) {
    return this.page.keyboard.up(key);
  }

  async click(selector, { timeout = 10000 } = {}) {
    let el;
    try {
      el = await this.page.waitForSelector(selector, { visible: true, timeout });
    } catch (e) {
      throw new Error(`no visible element matches ${selector} after ${timeout} ms\n${this.report()}`, { cause: e });
    }
    try {
      await el.click();
    } finally {
      await el.dispose();
    }
  }

  async screenshot(file) {
    await this.page.screenshot({ path: file, type: 'png' });
    return file;
  }

  // What the canvas shows on screen, in CSS pixels, as RGBA. Taken from a
  // screenshot because the drawing buffer may be cleared after compositing.
  async canvasPixels(selector = 'canvas') {
    const box = await this.page.evaluate((sel) => {
      const c = document.querySelector(sel);
      if (!c) return { error: `no element matches ${sel}` };
      if (!(c instanceof HTMLCanvasElement)) return { error: `${sel} is a <${c.localName}>, not a canvas` };
      const r = c.getBoundingClientRect();
      return { x: r.left + c.clientLeft, y: r.top + c.clientTop, width: c.clientWidth, height: c.clientHeight };
    }, selector);
    if (box.error) throw new Error(box.error);
    if (!box.width || !box.height) throw new Error(`${selector} has no size on screen`);
    const png = await this.page.screenshot({ type: 'png', clip: { ...box, scale: 1 } });
    return decodePng(Buffer.from(png));
  }

  // Safe to call more than once and after a failed launch.
  close() {
    this.closed ??= (async () => {
      if (this.browser) {
        const proc = this.browser.process();
        const exited = proc.exitCode === null && proc.signalCode === null
          ? new Promise((resolve) => proc.once('exit', resolve)) : null;
        const timer = setTimeout(() => kill(proc), 10000);
        await this.browser.close().catch(() => kill(proc));
        await exited;
        clearTimeout(timer);
        live.delete(this.browser);
      }
      if (this.server) await this.server.close();
      await this.display?.close();
      if (this.profile) {
        fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
        profiles.delete(this.profile);
      }
    })();
    return this.closed;
  }
}

// A session in the engine named (chromium by default).
export async function launch(options = {}) {
  if (options.engine === 'webkit') return (await import('./webkit.mjs')).WebKitSession.launch(options);
  return Session.launch(options);
}

// Opens target in a new session, runs the case, and closes everything
// whether it passed or not; a failure carries the page log. Given a
// `session` (one browser shared by several cases, sharedBrowser), the case
// has a fresh tab of it instead, and the browser stays for the next.
export async function withPage(target, fn, options = {}) {
  const { session } = options;
  const s = session ?? await launch(options);
  try {
    if (session) await s.freshPage();
    if (target) await s.open(target, options);
    return await fn(s);
  } catch (e) {
    if (e instanceof Error && !e.message.includes('page log:')) e.message += `\n${s.report()}`;
    throw e;
  } finally {
    if (!session) await s.close();
  }
}

// One browser of the engine for the cases of the describe this is called in:
// a browser's start costs seconds, a tab's next to nothing. Returns a
// function giving the session, for withPage's `session`.
export function sharedBrowser(engine) {
  // WebKit's fresh page is the last one navigated away, not a new tab: once
  // in a cold run the next case's sound then never got going. In Firefox,
  // twice, a case's fresh tab never came: the run waited on it for good,
  // with no timer left to end it. There each case keeps a browser of its own.
  if (engine === 'webkit' || engine === 'firefox') return () => undefined;
  let s = null;
  before(async () => { s = await launch({ engine }); });
  after(() => s?.close());
  return () => s;
}

// 8-bit RGB or RGBA, non-interlaced: what Chromium's screenshots are.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width, height, depth, kind, interlace;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at);
    const type = buf.toString('latin1', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      [depth, kind, , , interlace] = body.subarray(8);
    } else if (type === 'IDAT') idat.push(body);
    else if (type === 'IEND') break;
    at += 12 + len;
  }
  const channels = { 2: 3, 6: 4 }[kind];
  if (depth !== 8 || !channels || interlace) throw new Error(`unsupported PNG: depth ${depth}, colour type ${kind}, interlace ${interlace}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let p;
      switch (filter) {
        case 0: p = 0; break;
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: {
          const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter} on row ${y}`);
      }
      out[i] = (src[i] + p) & 0xff;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let i = 0, j = 0; i < width * height; i++, j += channels) {
    data[i * 4] = rows[j];
    data[i * 4 + 1] = rows[j + 1];
    data[i * 4 + 2] = rows[j + 2];
    data[i * 4 + 3] = channels === 4 ? rows[j + 3] : 255;
  }
  return {
    width,
    height,
    data,
    pixel(x, y) {
      if (x < 0 || y < 0 || x >= width || y >= height) throw new RangeError(`pixel ${x},${y} outside ${width}x${height}`);
      const i = (y * width + x) * 4;
      return [...data.subarray(i, i + 4)];
    },
  };
}
