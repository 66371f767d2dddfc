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
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { withPage, ENGINES } from './driver.mjs';
import { captureFrames, compareFrames, describeFigures, parseSize, readCapture, writeFrame } from './frame_compare.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
const pageFolder = process.env.TARNWICK_WEB_FRAMES || path.join(path.dirname(dist), 'web-frames');
const givenReferences = process.env.TARNWICK_WEB_FRAME_REFS;
const references = givenReferences || path.join(path.dirname(pageFolder), 'web-frames-check');

// The capture's own rate, at which both step the show. At half of it the
// capture textures, which feed on earlier frames, gather the two rasterisers'
// differences over fewer, longer steps: 70:0 is then further off.
const FPS = 60;
const POSITIONS = (process.env.TARNWICK_WEB_FRAMES_AT ||
                   '34:0,36:20,40:1,45:10,50:0,57:9,60:0,70:0,76:8,86:0').split(',');
const SIZES = (process.env.TARNWICK_WEB_FRAMES_SIZES || '800x600,1440x1080').split(',').map(parseSize);
const NATIVE = '800x600';

const place = (at) => at.replace(':', '_');
const name = (at, size) => place(at) + (size.text === NATIVE ? '' : `_${size.text}`);
const referenceFile = (at, size) => path.join(references, `${name(at, size)}.png`);

async function makeReferences() {
  fs.rmSync(references, { recursive: true, force: true });
  fs.mkdirSync(references, { recursive: true });
  await captureFrames(SIZES.flatMap((size) => POSITIONS.map((at) => ({ at, size, file: referenceFile(at, size) }))), FPS);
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
      const frame = { ...size, data: rgb, channels: 3 };
      const figures = compareFrames(frame, readCapture(referenceFile(at, size), size, `at ${at}`));
      const line = `${at.padEnd(5)}  ${describeFigures(figures)}`;
      console.log(`frames: ${engine} ${size.text} ${line}`);
      lines.push(line);
      if (!figures.pass) {
        failed++;
        writeFrame(failedFrame(at), frame);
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
