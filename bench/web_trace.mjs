// Where a stretch of the show's frames spend their time in headless Chromium:
//   node bench/web_trace.mjs [DIST] [ORDER] [SECONDS] [WIDTHxHEIGHT] [TRACE]
// The page, its viewport WIDTHxHEIGHT at devicePixelRatio 1 (800x600 by
// default), is answered No; once the music reaches ORDER (72 by default),
// SECONDS (4 by default) of the show are watched two ways:
// - the CPU time of every thread of every Chromium process, from
//   /proc/PID/task/TID/stat, summed by the thread's name (the GPU process's
//   SwiftShader workers included, which Chromium's trace cannot see);
// - Chromium's trace (puppeteer's page.tracing), written to TRACE (by default
//   a file in the system's temporary folder): the busy time of each traced
//   thread and, in it, the events that take the most, counted where they do
//   not sit inside another of the same name.
// Prints:
//   canvas WxH orders A-B frames N fps F cores C load L1 L5 L15
//   cpu PROCESS THREAD ms_per_frame T            (threads over 0.2 ms)
//   busy PROCESS THREAD ms_per_frame T           (traced threads over 0.2 ms)
//   event PROCESS THREAD NAME ms_per_frame T     (its top events)
// Needs tests/web's packages (tests/web/run.sh installs them).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/driver.mjs';
import { threadTimes, timesSince } from './thread_times.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.argv[2] || path.join(root, 'build-web', 'dist');
const order = Number(process.argv[3] || 72);
const seconds = Number(process.argv[4] || 4);
const [width, height] = (process.argv[5] || '800x600').split('x').map(Number);
const traceFile = process.argv[6] || path.join(os.tmpdir(), `tarnwick-trace-${process.pid}.json`);

const CATEGORIES = ['toplevel', 'benchmark', 'gpu', 'gpu.service', 'gpu.angle', 'viz', 'cc', 'blink', 'v8.execute',
                    'devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-gpu.service'];

const s = await launch({ engine: 'chromium' });
let window_;
try {
  await s.open(dist);
  await s.waitFor(() => window.tarnwick?.phase === 'question', { message: 'the question', timeout: 120000 });
  await s.setViewport({ width, height });
  await s.waitFor((w, h) => window.tarnwick.drawing.width === w && window.tarnwick.drawing.height === h,
                  { message: `the canvas at ${width}x${height}`, timeout: 20000, args: [width, height] });
  await s.click('#no');
  await s.waitFor((o) => window.tarnwick.module._tarnwick_music_position() >> 8 >= o,
                  { message: `the music at order ${order}`, timeout: 400000, args: [order] });
  const pid = s.browser.process().pid;
  const at = () => s.evaluate(() => ({ frames: window.tarnwick.frames, ms: performance.now(),
                                       position: window.tarnwick.module._tarnwick_music_position(),
                                       canvas: [document.getElementById('canvas').width,
                                                document.getElementById('canvas').height] }));
  await s.page.tracing.start({ path: traceFile, categories: CATEGORIES });
  const cpuBefore = threadTimes(pid);
  const before = await at();
  await s.waitFor((end) => performance.now() >= end, { message: `${seconds} s of the show`,
                                                      timeout: seconds * 1000 + 30000, args: [before.ms + seconds * 1000] });
  const after = await at();
  const cpuAfter = threadTimes(pid);
  await s.page.tracing.stop();
  window_ = { before, after, cpuBefore, cpuAfter };
} finally {
  await s.close();
}

const { before, after, cpuBefore, cpuAfter } = window_;
const frames = after.frames - before.frames;
const perFrame = (ms) => (ms / frames).toFixed(2);
const [l1, l5, l15] = fs.readFileSync('/proc/loadavg', 'utf8').split(' ');
console.log(`canvas ${after.canvas.join('x')} orders ${before.position >> 8}-${after.position >> 8} frames ${frames} ` +
            `fps ${(1000 * frames / (after.ms - before.ms)).toFixed(1)} cores ${os.availableParallelism()} ` +
            `load ${l1} ${l5} ${l15}`);
for (const [key, ms] of timesSince(cpuBefore, cpuAfter)) {
  if (ms / frames >= 0.2) console.log(`cpu ${key} ms_per_frame ${perFrame(ms)}`);
}

const events = JSON.parse(fs.readFileSync(traceFile, 'utf8')).traceEvents;
const names = new Map();
for (const e of events) {
  if (e.ph !== 'M') continue;
  if (e.name === 'process_name') names.set(`p${e.pid}`, e.args.name);
  if (e.name === 'thread_name') names.set(`t${e.pid}.${e.tid}`, e.args.name);
}
// Complete events and begin/end pairs, per thread, as [start, end, name].
const spans = new Map();
const open = new Map();
for (const e of events) {
  const key = `${e.pid}.${e.tid}`;
  if (!spans.has(key)) spans.set(key, []);
  if (e.ph === 'X' && e.dur !== undefined) spans.get(key).push([e.ts, e.ts + e.dur, e.name]);
  else if (e.ph === 'B') (open.get(key) || open.set(key, []).get(key)).push(e);
  else if (e.ph === 'E') {
    const b = open.get(key)?.pop();
    if (b) spans.get(key).push([b.ts, e.ts, b.name]);
  }
}
for (const [key, list] of spans) {
  if (!list.length) continue;
  list.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
  let busy = 0, end = -Infinity;
  const byName = new Map(), nameEnd = new Map();
  for (const [start, stop, name] of list) {
    if (start >= end) busy += stop - start;
    else if (stop > end) busy += stop - end;
    end = Math.max(end, stop);
    if (start >= (nameEnd.get(name) ?? -Infinity)) {
      byName.set(name, (byName.get(name) || 0) + stop - start);
      nameEnd.set(name, stop);
    }
  }
  const pid = key.split('.')[0];
  const label = `${(names.get(`p${pid}`) || pid).replace(/\s+/g, '_')} ${(names.get(`t${key}`) || key).replace(/\s+/g, '_')}`;
  if (busy / 1000 / frames < 0.2) continue;
  console.log(`busy ${label} ms_per_frame ${perFrame(busy / 1000)}`);
  for (const [name, us] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, 12))
    console.log(`event ${label} ${name.replace(/\s+/g, '_')} ms_per_frame ${perFrame(us / 1000)}`);
}
