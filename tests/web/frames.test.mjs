// The show's frames in the browser against the native capture's: at the ten
// positions the GLES layer's frame test uses, tarnwick_web_frames draws each
// on each engine's WebGL (SwiftShader in Chromium, Mesa's llvmpipe in Firefox
// and WebKit) through the GL 1.1 layer, tarnwick-capture --at draws it on GL
// 1.1 (Mesa), and the two must agree within that test's bounds.
//
// The capture's pictures are made here under Xvfb, into
// build-web/web-frames-check/ (TARNWICK_WEB_FRAME_REFS names a folder where
// they are made already). A frame that fails is left there beside its
// reference, as ORDER_ROW_ENGINE.ppm. TARNWICK_WEB_FRAMES_AT=34:0,36:20 checks
// only those positions, rising: the browser steps to the last of them.
// Each is drawn at 800 x 600 and at the picture of a 1920 x 1080 screen, whose
// files' names end in _1440x1080; TARNWICK_WEB_FRAMES_SIZES names others.
import { test, describe, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { withPage, decodePng, ENGINES } from './driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
const pageFolder = process.env.TARNWICK_WEB_FRAMES || path.join(path.dirname(dist), 'web-frames');
const capture = process.env.TARNWICK_CAPTURE || path.join(root, 'build', 'bin', 'tarnwick-capture');
const givenReferences = process.env.TARNWICK_WEB_FRAME_REFS;
const references = givenReferences || path.join(path.dirname(pageFolder), 'web-frames-check');

// The capture's own rate, at which both step the show. At half of it the
// capture textures, which feed on earlier frames, gather the two rasterisers'
// differences over fewer, longer steps: 70:0 is then further off.
const FPS = 60;
const POSITIONS = (process.env.TARNWICK_WEB_FRAMES_AT ||
                   '34:0,36:20,40:1,45:10,50:0,57:9,60:0,70:0,76:8,86:0').split(',');
const SIZES = (process.env.TARNWICK_WEB_FRAMES_SIZES || '800x600,1440x1080').split(',').map((text) => {
  const [width, height] = text.split('x').map(Number);
  return { text, width, height };
});
const NATIVE = '800x600';
// A frame passes with a mean difference of at most this much a channel, and
// at most this share of its pixels off by more than FAR in a channel from
// every reference pixel within one pixel of theirs. The two rasterisers may
// each light a different pixel of a one-pixel line, its ends above all, and
// some scenes are hundreds of such lines; a line that is missing, moved or
// coloured wrong still counts. The plain share is printed beside it.
const MAX_MEAN = 1.5;
const MAX_FAR_SHARE = 0.005;
const FAR = 16;

const place = (at) => at.replace(':', '_');
const name = (at, size) => place(at) + (size.text === NATIVE ? '' : `_${size.text}`);

function run(file, args, env) {
  return new Promise((resolve, reject) => {
    execFile(file, args, { env: { ...process.env, ...env }, maxBuffer: 1 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${file} ${args.join(' ')}: ${error.message}\n${stderr}`));
      else resolve();
    });
  });
}

// Each in a process of its own, as the capture makes a still; two at a time.
async function makeReferences() {
  assert.ok(fs.existsSync(capture), `no capture program at ${capture} (build it, or set TARNWICK_CAPTURE)`);
  fs.rmSync(references, { recursive: true, force: true });
  fs.mkdirSync(references, { recursive: true });
  const env = { LIBGL_ALWAYS_SOFTWARE: '1', SDL_AUDIODRIVER: 'dummy' };
  const queue = SIZES.flatMap((size) => POSITIONS.map((at) => ({ at, size })));
  const worker = async () => {
    for (let job; (job = queue.shift());) {
      await run('xvfb-run', ['-a', '-s', '-screen 0 1024x768x24 -noreset', capture, '--fps', String(FPS),
                             '--size', job.size.text, '--at', job.at,
                             '-o', path.join(references, `${name(job.at, job.size)}.png`)], env);
    }
  };
  await Promise.all([worker(), worker()]);
}

function readReference(at, size) {
  const png = decodePng(fs.readFileSync(path.join(references, `${name(at, size)}.png`)));
  assert.equal(`${png.width}x${png.height}`, size.text, `the capture's picture at ${at}`);
  return png;
}

// Figures of an RGB frame against an RGBA reference, both top row first.
function compare(rgb, reference, { width: WIDTH, height: HEIGHT }) {
  const near = (p, q) => {
    for (let c = 0; c < 3; c++) if (Math.abs(rgb[p * 3 + c] - reference.data[q * 4 + c]) > FAR) return false;
    return true;
  };
  let total = 0, far = 0, farNearby = 0;
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const p = y * WIDTH + x;
      for (let c = 0; c < 3; c++) total += Math.abs(rgb[p * 3 + c] - reference.data[p * 4 + c]);
      if (near(p, p)) continue;
      far++;
      let matched = false;
      for (let dy = -1; dy <= 1 && !matched; dy++) {
        for (let dx = -1; dx <= 1 && !matched; dx++) {
          const qx = x + dx, qy = y + dy;
          matched = qx >= 0 && qy >= 0 && qx < WIDTH && qy < HEIGHT && near(p, qy * WIDTH + qx);
        }
      }
      farNearby += !matched;
    }
  }
  const mean = total / (WIDTH * HEIGHT * 3);
  const share = far / (WIDTH * HEIGHT), nearbyShare = farNearby / (WIDTH * HEIGHT);
  return { mean, share, nearbyShare, pass: mean <= MAX_MEAN && nearbyShare <= MAX_FAR_SHARE };
}

function writePpm(file, rgb, size) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${size.width} ${size.height}\n255\n`), rgb]));
}

before(async () => {
  const started = Date.now();
  if (!givenReferences) {
    await makeReferences();
    console.log(`frames: the capture's pictures in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
});

async function framesIn(engine, size) {
  const failedFrame = (at) => path.join(references, `${name(at, size)}_${engine}.ppm`);
  // No frame of an earlier run may be taken for one of this run's.
  for (const at of POSITIONS) fs.rmSync(failedFrame(at), { force: true });
  const started = Date.now();
  const lines = [];
  let failed = 0;
  await withPage(pageFolder, async (s) => {
    for (const [i, at] of POSITIONS.entries()) {
      const kept = await s.waitFor((n) => window.webFrames.kept.length > n || window.webFrames.done,
                                   { message: `the frame at ${at}`, timeout: 15 * 60000, args: [i] })
        .then(() => s.evaluate((n) => window.webFrames.kept[n], i));
      assert.equal(kept, `/frames/${place(at)}.rgb`, `the page kept no frame at ${at}\n${s.report()}`);
      const rgb = Buffer.from(await s.evaluate((file) => window.webFrames.take(file), kept), 'base64');
      assert.equal(rgb.length, size.width * size.height * 3);
      const { mean, share, nearbyShare, pass } = compare(rgb, readReference(at, size), size);
      const line = `${at.padEnd(5)}  mean difference ${mean.toFixed(3)}  pixels off by more than ${FAR}: ` +
                   `${(share * 100).toFixed(3)} %, from every pixel nearby: ${(nearbyShare * 100).toFixed(3)} %  ` +
                   `${pass ? 'ok' : 'FAILED'}`;
      console.log(`frames: ${engine} ${size.text} ${line}`);
      lines.push(line);
      if (!pass) {
        failed++;
        writePpm(failedFrame(at), rgb, size);
      }
    }
    await s.waitFor(() => window.webFrames.done, { message: 'the program\'s end', timeout: 60000 });
    assert.equal(await s.evaluate(() => window.webFrames.code), 0, s.report());
    s.assertClean();
  }, { engine, path: `index.html?fps=${FPS}&size=${size.text}&at=${POSITIONS.join(',')}` });
  console.log(`frames: ${engine}'s ${size.text} frames in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  assert.equal(failed, 0, `${failed} of ${engine}'s ${size.text} frames differ from the capture's ` +
               `(left beside them in ${references}):\n  ${lines.join('\n  ')}`);
}

// The show is stepped, not timed: the engines may draw side by side.
describe('the browser draws the show\'s frames as the native capture does', { concurrency: true }, () => {
  for (const engine of ENGINES) {
    for (const size of SIZES) test(`${engine} at ${size.text}`, { timeout: 40 * 60000 }, () => framesIn(engine, size));
  }
});
