// Where one frame of the show, drawn again and again, spends its time in a
// browser engine:
//   node bench/web_held.mjs [ENGINE] [ORDER:ROW] [SECONDS] [WIDTHxHEIGHT]
// The page of build-web/dist (or $TARNWICK_WEB_DIST) with the show's program
// swapped for the one whose clock is held (build-web/web-still, or
// $TARNWICK_WEB_STILL; tests/web/still/), held at ORDER:ROW (60:0 by
// default), its viewport WIDTHxHEIGHT at devicePixelRatio 1 (800x600 by
// default), answered No. Once it draws, SECONDS (10 by default) of its frames
// are watched three ways:
// - the time between the frames the page shows, and the page's own thread's
//   time in the animation frame callback that draws each;
// - the page's time in each WebGL call, summed by the call's name;
// - the CPU time of every thread of the browser's processes, from
//   /proc/PID/task/TID/stat, summed by process and thread name (a GPU or
//   compositor process's and their rasterisers' included).
// Prints:
//   held AT engine E canvas WxH frames N fps F p99_ms P page_ms_median M page_ms_p99 Q cores C load L1 L5 L15
//   gl CALL calls_per_frame K ms_per_frame T      (calls over 0.05 ms a frame)
//   cpu PROCESS THREAD ms_per_frame T             (threads over 0.2 ms a frame)
// The held frame is the show's at ORDER:ROW as the capture draws it, the
// same work each time, so two runs of one position compare like for like;
// a timed WebGL call costs the page a little more than an untimed one.
// Needs tests/web's packages (tests/web/run.sh installs them), and for
// Firefox, whose page waits for sound, a sound server in PULSE_SERVER
// (sound_server_start of scripts/sound_server.sh).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/driver.mjs';
import { threadTimes, timesSince } from './thread_times.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
const still = process.env.TARNWICK_WEB_STILL || path.join(path.dirname(dist), 'web-still');
const engine = process.argv[2] || 'chromium';
const at = process.argv[3] || '60:0';
const seconds = Number(process.argv[4] || 10);
const sizeText = process.argv[5] || '800x600';
const [width, height] = sizeText.split('x').map(Number);
if (!/^\d+:\d+$/.test(at) || !(seconds > 0) || !width || !height) throw new Error('usage: web_held.mjs ENGINE ORDER:ROW SECONDS WxH');

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(share * (sorted.length - 1)))];
};

// The page and the held program in one folder.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-held-'));
for (const file of fs.readdirSync(dist)) fs.copyFileSync(path.join(dist, file), path.join(folder, file));
for (const file of ['tarnwick.js', 'tarnwick.wasm']) fs.copyFileSync(path.join(still, file), path.join(folder, file));

const s = await launch({ engine });
let result;
try {
  // Every WebGL call timed, once the watch is on.
  await s.beforeLoad(() => {
    window.glCalls = { on: false, ms: {}, count: {} };
    const proto = WebGLRenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (typeof d.value !== 'function' || name === 'constructor') continue;
      const call = d.value;
      proto[name] = function (...args) {
        const g = window.glCalls;
        if (!g.on) return call.apply(this, args);
        const t0 = performance.now();
        try {
          return call.apply(this, args);
        } finally {
          g.ms[name] = (g.ms[name] || 0) + performance.now() - t0;
          g.count[name] = (g.count[name] || 0) + 1;
        }
      };
    }
  });
  const rootPid = engine === 'webkit' ? s.driver.pid : s.browser.process().pid;
  await s.open(folder, { path: `index.html?still=${at}` });
  await s.waitFor(() => window.tarnwick?.phase === 'question', { message: 'the question', timeout: 120000 });
  await s.setViewport({ width, height });
  await s.waitFor((w, h) => window.tarnwick.drawing.width === w && window.tarnwick.drawing.height === h,
                  { message: `the canvas at ${sizeText}`, timeout: 20000, args: [width, height] });
  await s.click('#no');
  // The run-up to the held frame is a minute's work or more.
  await s.waitFor(() => window.tarnwick.phase === 'playing' && window.tarnwick.frames >= 30,
                  { message: 'the held show drawing', timeout: 400000 });
  await s.evaluate(() => {
    const module = window.tarnwick.module;
    window.held = { ms: [], work: [] };
    const frameShown = module.page.frameShown;
    module.page.frameShown = function () {
      window.held.ms.push(performance.now());
      return frameShown.apply(this, arguments);
    };
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      const { ms, work } = window.held;
      const start = performance.now(), frame = ms.length;
      try {
        return callback(time);
      } finally {
        if (ms.length > frame) work.push(performance.now() - start);
      }
    });
    window.glCalls.on = true;
  });
  const cpuBefore = threadTimes(rootPid);
  const t0 = await s.evaluate(() => performance.now());
  await s.waitFor((end) => performance.now() >= end, { message: `${seconds} s of held frames`,
                                                      timeout: seconds * 1000 + 60000, args: [t0 + seconds * 1000] });
  const cpuAfter = threadTimes(rootPid);
  result = await s.evaluate(() => {
    window.glCalls.on = false;
    const canvas = document.getElementById('canvas');
    return { held: window.held, gl: window.glCalls, canvas: `${canvas.width}x${canvas.height}`,
             phase: window.tarnwick.phase };
  });
  if (result.phase !== 'playing') throw new Error(`the held show stopped: phase ${result.phase}\n${s.report()}`);
  result.cpu = timesSince(cpuBefore, cpuAfter);
  s.assertClean();
} finally {
  await s.close();
  fs.rmSync(folder, { recursive: true, force: true });
}

const { ms, work } = result.held;
const gaps = ms.slice(1).map((t, i) => t - ms[i]);
const frames = gaps.length;
if (!frames) throw new Error('no frames shown while watched');
const fps = (1000 * frames) / gaps.reduce((a, b) => a + b, 0);
const [l1, l5, l15] = fs.readFileSync('/proc/loadavg', 'utf8').split(' ');
console.log(`held ${at} engine ${engine} canvas ${result.canvas} frames ${frames} fps ${fps.toFixed(1)} ` +
            `p99_ms ${percentile(gaps, 0.99).toFixed(2)} page_ms_median ${percentile(work, 0.5).toFixed(2)} ` +
            `page_ms_p99 ${percentile(work, 0.99).toFixed(2)} cores ${os.availableParallelism()} load ${l1} ${l5} ${l15}`);
// Per shown frame, from the first watched to the last.
const perFrame = (total) => total / (frames + 1);
for (const [name, total] of Object.entries(result.gl.ms).sort((a, b) => b[1] - a[1])) {
  if (perFrame(total) < 0.05) continue;
  console.log(`gl ${name} calls_per_frame ${perFrame(result.gl.count[name]).toFixed(1)} ` +
              `ms_per_frame ${perFrame(total).toFixed(2)}`);
}
for (const [key, total] of result.cpu) {
  if (perFrame(total) >= 0.2) console.log(`cpu ${key} ms_per_frame ${perFrame(total).toFixed(2)}`);
}
