// The whole show in the page, once in each engine, the engines side by side:
// it plays to the module's end at order 89 and ends by itself, leaving the
// end screen and an empty folder.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { withPage, ENGINES } from './driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
// The module plays for 5 min 25.5 s; the rest is room for a slow start.
const showMs = 325500;

const sampleSeconds = 20;

// Runs in the page: where the show and its sound are, now and then, so that a
// show that does not end says where it stopped or slowed.
function sampleTheShow(seconds) {
  window.showSamples = [];
  let timer;
  const sample = () => {
    if (window.tarnwick.phase !== 'playing') return clearInterval(timer);
    const m = window.tarnwick.module, audio = m.audio, position = m._tarnwick_music_position();
    window.showSamples.push([Math.round(performance.now() / 1000), `${position >> 8}:${position & 255}`,
                             window.tarnwick.frames, audio && {
                               state: audio.context.state, time: +audio.context.currentTime.toFixed(2),
                               heard: +audio.heard().toFixed(2), handed: +(audio.handed / audio.context.sampleRate).toFixed(2),
                               underflows: audio.underflows, trusted: audio.stampsTrusted }]);
  };
  timer = setInterval(sample, seconds * 1000);
  sample();
}

async function wholeShow(engine) {
  await withPage(dist, async (s) => {
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    await s.click('#no');
    const started = Date.now();
    await s.evaluate(sampleTheShow, sampleSeconds);
    await s.waitFor(() => window.tarnwick.phase !== 'playing',
                    { message: 'the end of the show', timeout: showMs + 120000 }).catch(async (e) => {
      e.message += `\nthe show, every ${sampleSeconds} s (page clock, position as order:row, frames, the sound): ` +
                   await Promise.race([s.evaluate(() => JSON.stringify(window.showSamples)),
                                       new Promise((done) => setTimeout(done, 10000, 'the page did not answer'))]);
      throw e;
    });
    const seconds = (Date.now() - started) / 1000;
    const end = await s.evaluate(() => ({
      phase: window.tarnwick.phase,
      code: window.tarnwick.exitCode,
      files: window.tarnwick.files(),
      frames: window.tarnwick.frames,
    }));
    assert.equal(end.phase, 'ended', s.report());
    assert.equal(end.code, 0);
    assert.deepEqual(end.files, []);
    // It ends at the music's end, not before: a show cut short would be quicker.
    assert.ok(seconds > showMs / 1000 - 5, `ended after ${seconds} s`);
    console.log(`whole show in ${engine}: ${seconds.toFixed(1)} s, ${end.frames} frames (${(end.frames / seconds).toFixed(1)} fps)`);
    s.assertClean();
  }, { engine });
}

describe('the whole show plays to its end and ends by itself', { concurrency: true }, () => {
  for (const engine of ENGINES) test(engine, { timeout: showMs + 180000 }, () => wholeShow(engine));
});
