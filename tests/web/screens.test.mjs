// The show's page on screens of other sizes and pixel densities, in Chromium:
// the canvas draws at the screen's own pixels, its 4:3 box sits centred
// inside the viewport, the show's picture fills it, and the page never scrolls, on a desktop (answered by
// a click) and on an emulated phone (answered by a tap), as the screen is
// resized or turned. The same page, with the show's program swapped for one
// whose clock is held (tests/web/still/), shows at each size the frame the
// native capture draws at that size. TARNWICK_WEB_DIST names the built
// folder, TARNWICK_WEB_STILL the held program's; the capture's pictures, and
// any frame of the page's that differs, are left in build-web/web-screens-check/.
import { test, describe, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { KnownDevices } from 'puppeteer-core';
import { withPage } from './driver.mjs';
import { captureFrames, compareFrames, describeFigures, parseSize, readCapture, writeFrame } from './frame_compare.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
const stillProgram = process.env.TARNWICK_WEB_STILL || path.join(path.dirname(dist), 'web-still');
const checks = path.join(path.dirname(dist), 'web-screens-check');
// The held program's run-up steps the show at the capture's rate.
const STILL_FPS = 60;

// The canvas's box, its drawing buffer and what the page would scroll.
function screenFigures() {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  const scroller = document.scrollingElement;
  return {
    box: { x: box.x, y: box.y, width: box.width, height: box.height },
    buffer: { width: canvas.width, height: canvas.height },
    dpr: devicePixelRatio,
    viewport: { width: innerWidth, height: innerHeight },
    scrollable: { width: scroller.scrollWidth - scroller.clientWidth, height: scroller.scrollHeight - scroller.clientHeight },
    scrolled: { x: scrollX, y: scrollY },
  };
}

// Once the show has taken the size the page measured (its displayed size x
// devicePixelRatio, or `capped`), the figures of it; a buffer that never
// follows fails here.
async function settledFigures(s, what, capped) {
  await s.waitFor((cap) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) <= 1;
    const want = cap || { width: box.width * devicePixelRatio, height: box.height * devicePixelRatio };
    return near(canvas.width, want.width) && near(canvas.height, want.height);
  }, { message: `the drawing buffer at ${capped ? JSON.stringify(capped) : 'the canvas\'s displayed size x devicePixelRatio'} ${what}`,
       timeout: 20000, args: [capped] });
  return s.evaluate(screenFigures);
}

// `fills` says which of the viewport's sides the 4:3 box reaches.
function checkScreen(f, fills, what, capped) {
  const at = `${what}: ${JSON.stringify(f)}`;
  const close = (a, b, why) => assert.ok(Math.abs(a - b) <= 1, `${why} (${a} against ${b}) ${at}`);
  close(f.buffer.width, capped ? capped.width : f.box.width * f.dpr, 'the buffer\'s width');
  close(f.buffer.height, capped ? capped.height : f.box.height * f.dpr, 'the buffer\'s height');
  close(f.box.width * 3, f.box.height * 4, 'a 4:3 box');
  assert.ok(f.box.x >= -0.5 && f.box.y >= -0.5 && f.box.x + f.box.width <= f.viewport.width + 0.5 &&
            f.box.y + f.box.height <= f.viewport.height + 0.5, `the box inside the viewport ${at}`);
  close(f.box.x * 2 + f.box.width, f.viewport.width, 'centred across');
  close(f.box.y * 2 + f.box.height, f.viewport.height, 'centred down');
  if (fills === 'width') close(f.box.width, f.viewport.width, 'the box as wide as the viewport');
  else close(f.box.height, f.viewport.height, 'the box as high as the viewport');
  assert.deepEqual(f.scrollable, { width: 0, height: 0 }, `nothing to scroll ${at}`);
  assert.deepEqual(f.scrolled, { x: 0, y: 0 }, `not scrolled ${at}`);
}

// Where the canvas shows anything but black, in CSS pixels. The show opens on
// a picture as wide as its frame and centred in it: drawn at an old size, or
// on a viewport left at one, it would keep to a corner.
async function litBox(s) {
  const img = await s.canvasPixels('#canvas');
  const channels = img.data.length / (img.width * img.height);
  const lit = { left: img.width, top: img.height, right: -1, bottom: -1 };
  for (let y = 0; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const p = (y * img.width + x) * channels;
      if (img.data[p] + img.data[p + 1] + img.data[p + 2] <= 30) continue;
      lit.left = Math.min(lit.left, x);
      lit.right = Math.max(lit.right, x);
      lit.top = Math.min(lit.top, y);
      lit.bottom = Math.max(lit.bottom, y);
    }
  }
  return { width: img.width, height: img.height, lit };
}

// The screenshot's pixels meet the buffer's only within a pixel or two where
// the box's CSS size is not whole in device pixels.
const EDGE = 4;

function checkPicture({ width, height, lit }, what) {
  const at = `${what}: ${width} x ${height} shown, lit ${JSON.stringify(lit)}`;
  assert.ok(lit.left <= EDGE && lit.right >= width - 1 - EDGE, `the picture across the whole canvas ${at}`);
  assert.ok(lit.bottom > lit.top && Math.abs(lit.top + lit.bottom - (height - 1)) <= EDGE, `the picture centred ${at}`);
}

// The show's page as built, its program swapped for the held one.
let stillFolder = null;
function stillPage() {
  if (stillFolder) return stillFolder;
  for (const file of ['tarnwick.js', 'tarnwick.wasm']) {
    assert.ok(fs.existsSync(path.join(stillProgram, file)),
              `no ${file} in ${stillProgram} (build tarnwick_web_still, or set TARNWICK_WEB_STILL)`);
  }
  stillFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-still-page-'));
  for (const file of fs.readdirSync(dist)) fs.copyFileSync(path.join(dist, file), path.join(stillFolder, file));
  for (const file of ['tarnwick.js', 'tarnwick.wasm']) {
    fs.copyFileSync(path.join(stillProgram, file), path.join(stillFolder, file));
  }
  return stillFolder;
}
after(() => stillFolder && fs.rmSync(stillFolder, { recursive: true, force: true }));

// The capture's frame of each position and size, made once.
const captures = new Map();
function captureOf(at, size) {
  const file = path.join(checks, `${at.replace(':', '_')}_${size.text}.png`);
  if (!captures.has(file)) {
    fs.mkdirSync(checks, { recursive: true });
    fs.rmSync(file, { force: true });
    captures.set(file, captureFrames([{ at, size, file }], STILL_FPS).then(() => readCapture(file, size, `at ${at}`)));
  }
  return captures.get(file);
}

// The canvas's drawing buffer as the show drew it, RGBA, top row first:
// read once the show's next frame is drawn, before the browser takes it to
// the screen and clears it. The page hears of each frame as the browser's
// callback wakes the show, which draws before the callback is over. (A
// screenshot of an emulated screen shows the canvas resampled wherever its
// box is not on whole CSS pixels.)
async function drawnFrame(s) {
  const { width, height, rgba } = await s.evaluate(() => new Promise((resolve) => {
    const page = window.tarnwick.module.page;
    const frameShown = page.frameShown;
    page.frameShown = () => {
      page.frameShown = frameShown;
      frameShown();
      queueMicrotask(() => {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl');
        const { width, height } = canvas;
        const rows = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rows);
        let text = '';
        for (let y = height - 1; y >= 0; y--) {
          const row = rows.subarray(y * width * 4, (y + 1) * width * 4);
          for (let i = 0; i < row.length; i += 0x8000) text += String.fromCharCode(...row.subarray(i, i + 0x8000));
        }
        resolve({ width, height, rgba: btoa(text) });
      });
    };
  }));
  return { width, height, data: Buffer.from(rgba, 'base64') };
}

// Once the show has drawn at the canvas's size, what the canvas shows
// against the capture's frame of its drawing buffer's size.
async function checkStill(s, at, what) {
  const shown = await s.evaluate(() => window.tarnwick.frames);
  await s.waitFor((n) => window.tarnwick.frames >= n, { message: `frames ${what}`, args: [shown + 2], timeout: 20000 });
  const frame = await drawnFrame(s);
  const buffer = `${frame.width}x${frame.height}`;
  const figures = compareFrames(frame, await captureOf(at, parseSize(buffer)));
  console.log(`screens: ${what}, ${buffer} at ${at}: ${describeFigures(figures)}`);
  const failed = path.join(checks, `${at.replace(':', '_')}_${buffer}_${what.replace(/\W+/g, '_')}.ppm`);
  fs.rmSync(failed, { force: true });
  if (!figures.pass) writeFrame(failed, frame);
  assert.ok(figures.pass, `the page's frame ${what} differs from the capture's at ${buffer} (left as ${failed})`);
}

async function question(s) {
  await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
}

// The held show draws once its run-up, a minute's work or more on a busy
// machine, is over.
async function drawing(s) {
  await s.waitFor(() => window.tarnwick.phase === 'playing' && window.tarnwick.frames >= 10,
                  { message: 'the show drawing', timeout: 300000 });
}

const DESKTOPS = [
  { name: '1920 x 1080 at dpr 1', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, fills: 'height' },
  { name: '1280 x 800 at dpr 2', viewport: { width: 1280, height: 800, deviceScaleFactor: 2 }, fills: 'height' },
  { name: '1000 x 900 at dpr 1.5', viewport: { width: 1000, height: 900, deviceScaleFactor: 1.5 }, fills: 'width' },
  // 4320 x 3240 device pixels: drawn at the page's cap, the picture of a
  // 3840 x 2160 display, and shown stretched to the box.
  { name: '1920 x 1080 at dpr 3', viewport: { width: 1920, height: 1080, deviceScaleFactor: 3 }, fills: 'height',
    capped: { width: 2880, height: 2160 } },
];

// Held across first, then turned upright, where the picture fills the width.
const PHONE = [
  { name: 'across', device: KnownDevices['Pixel 5 landscape'], fills: 'height' },
  { name: 'upright', device: KnownDevices['Pixel 5'], fills: 'width' },
];

async function tapYes(s) {
  await question(s);
  const yes = await s.page.$eval('#yes', (button) => {
    const r = button.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await s.page.touchscreen.tap(yes.x, yes.y);
  await drawing(s);
}

// The show as it is, whose opening picture fills the canvas, and the same
// page held at a frame of the lattice (lines) or of the star and its wave
// (lines, a filled mesh and the capture's corner), drawn by the capture too.
const shows = (at) => [
  { name: 'the show', open: (s) => s.open(dist), check: async (s, what) => checkPicture(await litBox(s), what) },
  { name: `the show held at ${at}`, open: (s) => s.open(stillPage(), { path: `index.html?still=${at}` }),
    check: (s, what) => checkStill(s, at, what) },
];

describe('the page on other screens, in Chromium', () => {
  for (const shown of shows('70:0')) test(`${shown.name}: a desktop viewport answered Yes, then resized`, { timeout: 600000 }, () => withPage(null, async (s) => {
    await s.page.setViewport(DESKTOPS[0].viewport);
    await shown.open(s);
    await question(s);
    await s.click('#yes');
    await drawing(s);
    for (const screen of DESKTOPS) {
      await s.page.setViewport(screen.viewport);
      checkScreen(await settledFigures(s, `at ${screen.name}`, screen.capped), screen.fills, screen.name, screen.capped);
      await shown.check(s, `at ${screen.name}`);
    }
    s.assertClean();
  }));

  for (const shown of shows('60:0')) test(`${shown.name}: a phone answered by a tap, then turned upright`, { timeout: 600000 }, () => withPage(null, async (s) => {
    // Which orientation the page asks for, passed on to the browser.
    await s.page.evaluateOnNewDocument(() => {
      const lock = screen.orientation.lock.bind(screen.orientation);
      window.locked = [];
      screen.orientation.lock = (to) => {
        window.locked.push(to);
        return lock(to);
      };
    });
    await s.page.emulate(PHONE[0].device);
    await shown.open(s);
    await tapYes(s);
    await s.waitFor(() => document.fullscreenElement?.id === 'stage', { message: 'fullscreen', timeout: 10000 });
    await s.waitFor(() => window.locked.includes('landscape'), { message: 'landscape asked for', timeout: 10000 });
    for (const held of PHONE) {
      await s.page.emulate(held.device);
      const f = await settledFigures(s, `held ${held.name}`);
      checkScreen(f, held.fills, `held ${held.name}`);
      await shown.check(s, `held ${held.name}`);
      // A finger drawn across the stage scrolls, zooms and selects nothing.
      const mid = { x: f.viewport.width / 2, y: f.viewport.height / 2 };
      await s.page.touchscreen.touchStart(mid.x, mid.y);
      await s.page.touchscreen.touchMove(mid.x, mid.y - f.viewport.height / 3);
      await s.page.touchscreen.touchEnd();
      const after = await s.evaluate(() => ({ scrolled: { x: scrollX, y: scrollY }, zoom: visualViewport.scale,
                                              selected: String(getSelection()) }));
      assert.deepEqual(after, { scrolled: { x: 0, y: 0 }, zoom: 1, selected: '' }, `after a swipe held ${held.name}`);
    }
    const stage = await s.evaluate(() => {
      const style = getComputedStyle(document.getElementById('stage'));
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return { touchAction: style.touchAction, userSelect: style.userSelect,
               menuKept: !document.getElementById('canvas').dispatchEvent(menu) };
    });
    assert.deepEqual(stage, { touchAction: 'none', userSelect: 'none', menuKept: true }, 'the stage to a finger');
    s.assertClean();
  }));

  // As on an iPhone, whose browsers offer no element fullscreen.
  test('a phone without element fullscreen, upright', { timeout: 300000 }, () => withPage(null, async (s) => {
    await s.page.evaluateOnNewDocument(() => {
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
    });
    await s.page.emulate(PHONE[1].device);
    await s.open(dist);
    await tapYes(s);
    checkScreen(await settledFigures(s, 'in the page'), 'width', 'upright in the page');
    checkPicture(await litBox(s), 'upright in the page');
    const shown = await s.evaluate(() => window.tarnwick.frames);
    await s.waitFor((n) => window.tarnwick.frames >= n, { message: 'the show going on', args: [shown + 30], timeout: 30000 });
    s.assertClean();
  }));
});
