// The show's frames per act in a browser engine (headless Chromium with
// SwiftShader WebGL by default; firefox or webkit on llvmpipe):
//   ACT_LINES | node bench/web_acts.mjs [DIST] [SECONDS] [ENGINE] [WIDTHxHEIGHT]
// The acts come on stdin as build/bin/act_table prints them ("act NAME orders
// A-B"). The page's viewport is WIDTHxHEIGHT CSS pixels (4:3, 800x600 by
// default) at devicePixelRatio 1, so that the canvas's drawing buffer is that
// size; the run fails unless it is at every frame the show shows. The page
// is answered No and the show plays to its own end, or for SECONDS after No.
// Every frame the page shows is noted when the page's frameShown runs, in the
// browser's animation frame after the one it was drawn in, with the music's
// position then; a frame belongs to the act whose orders hold that position.
// Prints first
//   canvas WxH dpr 1 engine ENGINE
// then per act:
//   web NAME orders A-B frames N fps F p99_ms P page_ms_median M page_ms_p99 Q
// N: the frames in the act that follow another frame; F: N over the sum of
// their times since the frame before (so the first frame of an act carries
// the gap from the last of the one before); P: the 99th percentile of those
// times. M, Q: the median and 99th percentile of the time the page's own
// thread spent in the animation frame callback that drew each of those
// frames (the show's code and the WebGL calls it makes; not the browser's
// GPU work, nor its compositing). An act with no frames prints zeros.
// Fails (exit 1) on a page error or a failed request, when the show does not
// start drawing or its music does not move, or when the whole show does not
// end by itself with code 0.
// Needs tests/web's packages (tests/web/run.sh installs them).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/driver.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.argv[2] || path.join(root, 'build-web', 'dist');
const seconds = Number(process.argv[3] || 0);
// chromium, firefox or webkit.
const engine = process.argv[4] || 'chromium';
const sizeText = process.argv[5] || '800x600';
const sizeMatch = /^(\d+)x(\d+)$/.exec(sizeText);
const size = sizeMatch && { width: Number(sizeMatch[1]), height: Number(sizeMatch[2]) };
if (!size || !size.width || size.width * 3 !== size.height * 4) throw new Error(`not a 4:3 size: ${sizeText}`);
// The module plays for 5 min 25.5 s; the rest is room for a slow page.
const showMs = 325500;

const acts = fs.readFileSync(0, 'utf8').split('\n').filter(Boolean).map((line) => {
  const m = /^act (\S+) orders (\d+)-(\d+)$/.exec(line);
  if (!m) throw new Error(`not an act line: ${line}`);
  return { name: m[1], first: Number(m[2]), last: Number(m[3]) };
});
if (!acts.length) throw new Error('no acts on stdin');

const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(share * (sorted.length - 1)))];
};

const s = await launch({ engine });
let shown;
try {
  await s.open(dist);
  const phase = await s.waitFor(() => ['question', 'error'].includes(window.tarnwick?.phase) && window.tarnwick.phase,
                                { message: 'the question', timeout: 120000 });
  if (phase !== 'question') throw new Error(`the page stopped before its question\n${s.report()}`);
  await s.setViewport(size);
  await s.waitFor((want) => window.tarnwick.drawing.width === want.width &&
                            window.tarnwick.drawing.height === want.height && devicePixelRatio === 1,
                  { message: `the page measuring its canvas at ${sizeText}, dpr 1`, timeout: 20000, args: [size] });
  // The show draws each frame in the callback that shows the frame before:
  // work[k] is the callback that showed frame k and drew frame k + 1.
  const hooked = await s.evaluate(() => {
    const module = window.tarnwick.module;
    if (typeof module._tarnwick_music_position !== 'function' || typeof module.page?.frameShown !== 'function')
      return false;
    const frameShown = module.page.frameShown;
    // Every drawing buffer size a frame was shown at, in turn.
    window.benchFrames = { ms: [], position: [], work: [], buffers: [] };
    const canvas = document.getElementById('canvas');
    module.page.frameShown = function () {
      const { ms, position, buffers } = window.benchFrames;
      ms.push(performance.now());
      position.push(module._tarnwick_music_position());
      const last = buffers.at(-1);
      if (!last || last.width !== canvas.width || last.height !== canvas.height || last.dpr !== devicePixelRatio)
        buffers.push({ width: canvas.width, height: canvas.height, dpr: devicePixelRatio, frame: ms.length - 1 });
      return frameShown.apply(this, arguments);
    };
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      const { ms, work } = window.benchFrames;
      const start = performance.now(), frame = ms.length;
      try {
        return callback(time);
      } finally {
        if (ms.length > frame) work[frame] = performance.now() - start;
      }
    });
    return true;
  });
  if (!hooked) throw new Error('the page has no music position or frameShown to watch');
  await s.click('#no');
  await s.waitFor(() => window.benchFrames.ms.length > 0 || window.tarnwick.phase !== 'playing',
                  { message: 'the first frame', timeout: 60000 });
  if (!(await s.evaluate(() => window.benchFrames.ms.length)))
    throw new Error(`the show stopped before its first frame\n${s.report()}`);

  // The music's order moves within ten seconds anywhere in the show.
  const startedAt = await s.evaluate(() => window.benchFrames.position.at(-1));
  await s.waitFor((at) => window.benchFrames.position.at(-1) >> 8 !== at >> 8,
                  { message: 'the music to move on an order', timeout: 30000, args: [startedAt] });
  if (seconds > 0) {
    await s.waitFor((end) => window.tarnwick.phase !== 'playing' || performance.now() >= end,
                    { message: `${seconds} s of the show`, timeout: seconds * 1000 + 60000,
                      args: [await s.evaluate((ms) => window.benchFrames.ms[0] + ms, seconds * 1000)] });
  } else {
    await s.waitFor(() => window.tarnwick.phase !== 'playing',
                    { message: 'the end of the show', timeout: showMs + 120000 });
  }
  const end = await s.evaluate(() => ({ phase: window.tarnwick.phase, code: window.tarnwick.exitCode }));
  if (seconds === 0 && (end.phase !== 'ended' || end.code !== 0))
    throw new Error(`the show ended in phase ${end.phase}, code ${end.code}\n${s.report()}`);
  if (seconds > 0 && end.phase !== 'playing' && end.phase !== 'ended')
    throw new Error(`the show stopped in phase ${end.phase}\n${s.report()}`);
  shown = await s.evaluate(() => window.benchFrames);
  for (const buffer of shown.buffers) {
    if (buffer.width !== size.width || buffer.height !== size.height || buffer.dpr !== 1)
      throw new Error(`the canvas's drawing buffer from frame ${buffer.frame} is ${buffer.width}x${buffer.height} ` +
                      `at dpr ${buffer.dpr}, not ${sizeText} at 1: ${JSON.stringify(shown.buffers)}`);
  }
  console.log(`canvas ${sizeText} dpr 1 engine ${engine}`);
  s.assertClean();
} finally {
  await s.close();
}

for (const act of acts) {
  const gaps = [], work = [];
  for (let i = 1; i < shown.ms.length; ++i) {
    const order = shown.position[i] >> 8;
    if (order < act.first || order > act.last) continue;
    gaps.push(shown.ms[i] - shown.ms[i - 1]);
    if (typeof shown.work[i - 1] === 'number') work.push(shown.work[i - 1]);
  }
  const busy = gaps.reduce((a, b) => a + b, 0);
  const fps = gaps.length ? (1000 * gaps.length) / busy : 0;
  const p99 = gaps.length ? percentile(gaps, 0.99) : 0;
  const [workMedian, workP99] = work.length ? [percentile(work, 0.5), percentile(work, 0.99)] : [0, 0];
  console.log(`web ${act.name} orders ${act.first}-${act.last} frames ${gaps.length} fps ${fps.toFixed(1)} ` +
              `p99_ms ${p99.toFixed(2)} page_ms_median ${workMedian.toFixed(2)} page_ms_p99 ${workP99.toFixed(2)}`);
}
