// The show's page in each browser engine, as a viewer meets it: what the page
// shows, the click or key, what follows, and what is left in the page's own
// folder. TARNWICK_WEB_DIST names the built folder (build-web/dist by default).
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { withPage, sharedBrowser, ENGINES } from './driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');

// What the data program unpacks, as the native tests know it.
const dataFiles = ['estrella2.3ds', 'tarnwick.xm', 'tex9.jpg', 'textures'];
const frames = () => window.tarnwick.frames;

// Whether a fullscreen page may keep Escape for itself (Keyboard Lock).
const KEEPS_ESCAPE = { chromium: true, firefox: false, webkit: false };

// Runs with the show answered `answer` and drawing; returns the frame count.
async function startShow(s, answer) {
  await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
  await s.click(answer === 'yes' ? '#yes' : '#no');
  await s.waitFor(() => window.tarnwick.frames >= 10, { message: 'the show drawing', timeout: 60000 });
  return s.evaluate(frames);
}

async function moreFrames(s, count, what) {
  const now = await s.evaluate(frames);
  await s.waitFor((n) => window.tarnwick.frames >= n, { message: what, args: [now + count], timeout: 30000 });
}

const notFullscreen = () => document.fullscreenElement === null;

// The end screen after Escape; when it does not come, where the page was.
async function endScreen(s) {
  try {
    await s.waitFor(() => window.tarnwick.phase === 'ended', { message: 'the end screen', timeout: 20000 });
  } catch (e) {
    const where = await s.evaluate(() => {
      const t = window.tarnwick;
      let position;
      try {
        position = t.module._tarnwick_music_position?.();
      } catch (x) {
        position = String(x);
      }
      return { phase: t.phase, frames: t.frames, exitCode: t.exitCode, messages: t.messages, position,
               audio: t.module.audio?.context.state ?? null };
    });
    e.message += `\nthe page then: ${JSON.stringify(where)}`;
    throw e;
  }
}

const CASES = [];
const each = (name, run) => CASES.push({ name, run });

each('the page loads with its progress bar, unpacks the data, then asks its question', async (engine, session) => {
  await withPage(null, async (s) => {
    // The bar is watched from before the page parses it: loading is quick
    // here, and on a busy machine the download's first progress can come
    // before DOMContentLoaded. Each change's old value is kept, so the first
    // is the value the bar was shown with.
    await s.beforeLoad(() => {
      window.progressSeen = [];
      new MutationObserver((records) => {
        for (const r of records) if (r.target.id === 'progress') window.progressSeen.push(Number(r.oldValue));
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['value'], attributeOldValue: true });
    });
    await s.open(dist);
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    const seen = await s.evaluate(() => ({
      progress: [...window.progressSeen, document.getElementById('progress').value],
      caption: document.getElementById('question-caption').textContent,
      text: document.getElementById('question-text').textContent,
      loadingHidden: document.getElementById('loading').hidden,
      files: window.tarnwick.files().sort(),
      frames: window.tarnwick.frames,
    }));
    assert.equal(seen.progress[0], 0, 'the bar is shown empty at first');
    assert.equal(seen.progress.at(-1), 1, 'the bar fills');
    assert.ok(seen.loadingHidden);
    assert.equal(seen.caption, 'Are you sure?');
    assert.equal(seen.text, 'Fullscreen?');
    assert.deepEqual(seen.files, dataFiles, 'the data program ran before the question');
    assert.equal(seen.frames, 0, 'nothing is drawn before the answer');
    s.assertClean();
  }, { engine, session });
});

// Asking Firefox for its output latency, or for the device's account, can
// stop its page and sound for good: the page must not. Counted in the page.
const ASKS_DEVICE = { chromium: true, firefox: false, webkit: true };
function countDeviceAsks() {
  window.deviceAsks = 0;
  const P = AudioContext.prototype;
  const latency = Object.getOwnPropertyDescriptor(P, 'outputLatency').get, account = P.getOutputTimestamp;
  Object.defineProperty(P, 'outputLatency', { get() { ++window.deviceAsks; return latency.call(this); } });
  P.getOutputTimestamp = function () { ++window.deviceAsks; return account.call(this); };
}

each('No plays the show in the page; Escape ends it, the files go, and it can be played again', async (engine, session) => {
  await withPage(null, async (s) => {
    await s.beforeLoad(countDeviceAsks);
    await s.open(dist);
    await startShow(s, 'no');
    assert.ok(await s.evaluate(notFullscreen), 'the page stays as it is');
    const pixels = await s.canvasPixels('#canvas');
    assert.ok(pixels.width >= 800 && Math.abs(pixels.width / pixels.height - 4 / 3) < 0.01, 'the canvas keeps 4:3');
    let lit = 0;
    for (let i = 0; i < pixels.data.length; i += 4) if (pixels.data[i] + pixels.data[i + 1] + pixels.data[i + 2] > 48) lit++;
    assert.ok(lit > pixels.width * pixels.height * 0.05, `the show draws (${lit} lit pixels)`);
    // The player keeps handing the worklet its sound, a queue's depth (1.5 s)
    // ahead of the ear: a device's account the player misreads stops it.
    await s.waitFor(() => {
      const audio = window.tarnwick.module.audio;
      return audio.handed / audio.context.sampleRate > 6 && audio.underflows === 0;
    }, { message: 'six seconds of sound handed to the worklet, none run dry', timeout: 30000 }).catch(async (e) => {
      e.message += `\nthe sound then: ${JSON.stringify(await s.evaluate(() => {
        const audio = window.tarnwick.module.audio;
        return { handed: audio.handed / audio.context.sampleRate, underflows: audio.underflows,
                 time: audio.context.currentTime, heard: audio.heard(), queued: audio.queued() / audio.context.sampleRate,
                 trusted: audio.stampsTrusted, state: audio.context.state };
      }))}`;
      throw e;
    });
    const asks = await s.evaluate(() => window.deviceAsks);
    assert.equal(asks > 0, ASKS_DEVICE[engine], `the page asked for the output latency or the device's account ${asks} times`);
    await s.hold('Escape');
    await endScreen(s);
    const after = await s.evaluate(() => ({
      code: window.tarnwick.exitCode,
      files: window.tarnwick.files(),
      again: !document.getElementById('ended').hidden && !!document.getElementById('again'),
    }));
    assert.deepEqual(after, { code: 0, files: [], again: true });
    s.assertClean();
    await s.click('#again');
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question again', timeout: 120000 });
  }, { engine, session });
});

each('Yes goes fullscreen; F1 switches to the page and back with the music going on', async (engine, session) => {
  await withPage(dist, async (s) => {
    await startShow(s, 'yes');
    await s.waitFor(() => document.fullscreenElement?.id === 'stage', { message: 'fullscreen', timeout: 10000 });
    // The answer was the viewer's last touch: the music starts from it alone,
    // as soon as the browser has opened its output.
    await s.waitFor(() => window.tarnwick.module.audio?.context.state === 'running',
                    { message: 'the music starting without another key or click', timeout: 10000 });
    // The page's one AudioContext, noted before the switches: the music goes on
    // in it, its clock running on past the time noted, through both.
    const first = await s.evaluate(() => {
      window.firstContext = window.tarnwick.module.audio.context;
      return { time: window.firstContext.currentTime };
    });
    const goesOn = (after) => {
      const context = window.tarnwick.module.audio.context;
      return context === window.firstContext && context.state === 'running' && context.currentTime > after + 0.5;
    };

    await s.hold('F1');
    await s.waitFor(notFullscreen, { message: 'the page after F1', timeout: 10000 });
    await moreFrames(s, 10, 'frames in the page');
    await s.waitFor(goesOn, { message: 'the music going on in the page', args: [first.time], timeout: 20000 });

    const windowed = await s.evaluate(() => window.firstContext.currentTime);
    await s.hold('F1');
    await s.waitFor(() => document.fullscreenElement?.id === 'stage', { message: 'fullscreen after F1', timeout: 10000 });
    await moreFrames(s, 10, 'frames in fullscreen again');
    await s.waitFor(goesOn, { message: 'the music going on in fullscreen', args: [windowed], timeout: 20000 });
    s.assertClean();
  }, { engine, session });
});

// Where the browser keeps Escape for itself, the first leaves fullscreen and
// the show plays on in the page; the next ends it.
each('Escape in fullscreen ends the show, at once where the page may keep the key', async (engine, session) => {
  await withPage(dist, async (s) => {
    await startShow(s, 'yes');
    if (KEEPS_ESCAPE[engine]) {
      await s.waitFor(() => window.tarnwick.escapeKept, { message: 'the keyboard lock', timeout: 10000 });
    } else {
      await s.waitFor(() => document.fullscreenElement?.id === 'stage', { message: 'fullscreen', timeout: 10000 });
      await s.hold('Escape');
      await s.waitFor(notFullscreen, { message: 'the page after the first Escape', timeout: 10000 });
      await moreFrames(s, 10, 'the show going on in the page');
      assert.equal(await s.evaluate(() => window.tarnwick.phase), 'playing');
    }
    await s.hold('Escape');
    await endScreen(s);
    assert.ok(await s.evaluate(notFullscreen), 'the end screen is in the page');
    assert.deepEqual(await s.evaluate(() => window.tarnwick.files()), []);
    s.assertClean();
  }, { engine, session });
});

each('a damaged archive gives its message on the page', async (engine, session) => {
  // The archive rides inside the module: one byte of it flipped in a copy.
  const archive = fs.readFileSync(path.join(root, 'build', 'data', 'tarnwick.arc'));
  const wasm = fs.readFileSync(path.join(dist, 'tarnwick.wasm'));
  const at = wasm.indexOf(archive.subarray(0, 64));
  assert.ok(at >= 0, 'the archive is inside the module');
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-damaged-'));
  try {
    for (const name of fs.readdirSync(dist)) fs.copyFileSync(path.join(dist, name), path.join(copy, name));
    wasm[at + Math.floor(archive.length / 2)] ^= 0x55;
    fs.writeFileSync(path.join(copy, 'tarnwick.wasm'), wasm);
    await withPage(copy, async (s) => {
      // As on the desktop, the question comes all the same.
      await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
      await s.click('#no');
      await s.waitFor(() => window.tarnwick.phase === 'error', { message: 'the error', timeout: 60000 });
      const shown = await s.evaluate(() => ({
        text: document.getElementById('error-text').textContent,
        visible: !document.getElementById('error').hidden,
        files: window.tarnwick.files(),
      }));
      assert.ok(shown.visible);
      assert.match(shown.text, /cant open textures!/);
      assert.deepEqual(shown.files, [], 'nothing of a damaged archive is written');
      assert.ok(s.lines().some((l) => /Tarnwick\.dat: /.test(l)), `the data program said why\n${s.report()}`);
      // The show stops by exit() here too, with nothing uncaught left behind.
      s.assertClean();
    }, { engine, session });
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

// The sound's first piece fails on its way to the worklet, as a render that
// goes wrong in the engine does: the show must stop and say why, not draw on
// in silence.
each('a sound that fails stops the show with its reason on the page', async (engine, session) => {
  await withPage(null, async (s) => {
    await s.beforeLoad(() => {
      const post = MessagePort.prototype.postMessage;
      MessagePort.prototype.postMessage = function (data, ...rest) {
        if (data instanceof Float32Array) throw new RangeError('the sound fails here');
        return post.call(this, data, ...rest);
      };
    });
    await s.open(dist);
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    await s.click('#no');
    // The stop is the module's abort, which leaves its own error behind.
    await s.waitFor(() => window.tarnwick.phase === 'error', { message: 'the error', timeout: 60000, failOnPageError: false });
    const shown = await s.evaluate(() => ({
      text: document.getElementById('error-text').textContent,
      visible: !document.getElementById('error').hidden,
      messages: window.tarnwick.messages.length,
      playing: window.tarnwick.module.audio?.playing ?? null,
    }));
    assert.deepEqual(shown, { text: 'The show stopped: RangeError: the sound fails here', visible: true,
                              messages: 1, playing: false });
    const problems = s.problems();
    assert.ok(problems.length > 0 && problems.every((p) => /Aborted\(RangeError: the sound fails here\)/.test(p)),
              `only the abort is left behind\n${s.report()}`);
  }, { engine, session });
});

for (const engine of ENGINES) {
  describe(engine, () => {
    const browser = sharedBrowser(engine);
    for (const { name, run } of CASES) test(name, () => run(engine, browser()));
  });
}
