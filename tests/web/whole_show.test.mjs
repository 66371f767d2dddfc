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

async function wholeShow(engine) {
  await withPage(dist, async (s) => {
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    await s.click('#no');
    const started = Date.now();
    await s.waitFor(() => window.tarnwick.phase !== 'playing',
                    { message: 'the end of the show', timeout: showMs + 120000 });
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
