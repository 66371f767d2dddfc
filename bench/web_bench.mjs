// The browser build in a browser engine (chromium by default, firefox or
// webkit), measured from the page's outside:
//   node bench/web_bench.mjs [DIST] [RUNS] [SECONDS] [ENGINE]
// engine ENGINE           the engine measured
// bytes FILE raw gzip     each file of the folder, and the total, gzipped at level 9
// start RUN navigation_to_question_ms click_to_first_frame_ms click_to_sound_ms
//                         navigation: page.goto's start; the question: the dialog shown;
//                         first frame: the first animation frame after a swap;
//                         sound: the music's first frame at the ear, by the audio
//                         worklet's report of when it entered the graph and the
//                         context's timestamp of what is heard, looked at every
//                         animation frame
// fps SECONDS FROM_S FRAMES FPS   frames shown per stretch of the show after No
// audio CALLS median_ms max_ms share   the time the page takes to render and hand the
//                         audio worklet what it is short of (one piece of 2048
//                         frames or more), over those stretches, and its share
//                         of the sound's length
// Needs tests/web's packages (tests/web/run.sh installs them).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/driver.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.argv[2] || path.join(root, 'build-web', 'dist');
const runs = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 60);
// chromium, firefox or webkit.
const engine = process.argv[5] || 'chromium';

console.log(`engine ${engine}`);
let total = 0, totalGzip = 0;
for (const name of fs.readdirSync(dist).sort()) {
  const bytes = fs.readFileSync(path.join(dist, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGzip += gzip;
  console.log(`bytes ${name} ${bytes.length} ${gzip}`);
}
console.log(`bytes total ${total} ${totalGzip}`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const starts = [];
for (let run = 1; run <= runs; ++run) {
  const s = await launch({ engine });
  try {
    // The page's clock starts at navigation; everything below is on it.
    await s.beforeLoad(() => {
      window.benchMarks = {};
      const watch = () => {
        const marks = window.benchMarks;
        const t = window.tarnwick;
        if (t && t.phase === 'question' && marks.question === undefined) marks.question = performance.now();
        const audio = t?.module?.audio;
        if (audio?.stamp && marks.sound === undefined) {
          const first = audio.stamp.time - audio.stamp.frame / audio.context.sampleRate;
          const heard = audio.context.getOutputTimestamp();
          marks.sound = heard.performanceTime + 1000 * (first - heard.contextTime);
        }
        if (marks.sound === undefined || marks.question === undefined) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    await s.open(dist);
    await s.waitFor(() => window.benchMarks.question !== undefined, { message: 'the question', timeout: 120000 });
    await s.evaluate(() => {
      document.getElementById('no').addEventListener('click', () => { window.benchMarks.click = performance.now(); },
                                                     { capture: true });
    });
    await s.click('#no');
    await s.waitFor(() => window.tarnwick.firstFrameAt !== null && window.benchMarks.sound !== undefined,
                    { message: 'the first frame and sound', timeout: 60000 });
    const m = await s.evaluate(() => ({ ...window.benchMarks, frame: window.tarnwick.firstFrameAt }));
    const row = [m.question, m.frame - m.click, m.sound - m.click];
    starts.push(row);
    console.log(`start ${run} ${row.map((v) => v.toFixed(0)).join(' ')}`);
    if (run === runs) {
      await s.evaluate(() => {
        const audio = window.tarnwick.module.audio;
        const feed = audio.feed;
        window.benchAudio = { ms: [], frames: 0 };
        audio.feed = () => {
          const start = performance.now(), handed = audio.handed;
          feed();
          if (audio.handed === handed) return;
          window.benchAudio.ms.push(performance.now() - start);
          window.benchAudio.frames += audio.handed - handed;
        };
      });
      for (let from = 0; from < seconds; from += 10) {
        const before = await s.evaluate(() => [window.tarnwick.frames, performance.now()]);
        await s.waitFor((end) => performance.now() >= end, { message: 'ten seconds of the show', args: [before[1] + 10000],
                                                             timeout: 30000 });
        const after = await s.evaluate(() => [window.tarnwick.frames, performance.now()]);
        const fps = (after[0] - before[0]) / ((after[1] - before[1]) / 1000);
        console.log(`fps 10 ${from} ${after[0] - before[0]} ${fps.toFixed(1)}`);
      }
      const audio = await s.evaluate(() => ({ ...window.benchAudio,
                                                   rate: window.tarnwick.module.audio.context.sampleRate }));
      const busy = audio.ms.reduce((a, b) => a + b, 0);
      console.log(`audio ${audio.ms.length} ${median(audio.ms).toFixed(2)} ${Math.max(...audio.ms).toFixed(2)} ` +
                  `${(busy / (1000 * audio.frames / audio.rate)).toFixed(3)}`);
    }
  } finally {
    await s.close();
  }
}
console.log(`start median ${[0, 1, 2].map((i) => median(starts.map((r) => r[i])).toFixed(0)).join(' ')}`);
