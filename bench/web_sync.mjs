// The page's sound as a listener hears it, at the sound server:
//   node bench/web_sync.mjs [DIST] [RUNS] [SECONDS] [ENGINE]
// ENGINE run N load L1 | sync_ms ... silent_10ms_blocks B | worklet_underflows W
//   | base_latency_ms BL output_latency_ms OL account trusted|untrusted
// Each run plays the show in the browser engine named (chromium, firefox or
// webkit; chromium by default) into a null sink of build/bin/web_sync_heard's
// (or $WEB_SYNC_HEARD), which records it; the page notes when the show first
// reports each row, looking whenever it is otherwise idle. The program then
// finds the rows in the recording: about SECONDS of music from No. Beside the
// browser's test, which taps the page's own audio graph in Chromium, this
// also counts what the browser's way to the server loses: jumps and silent
// blocks here that the tap did not see are the browser's output, not the
// page. The latencies the engine states, and whether the page still trusts
// its account of its output, come last. Needs a sound server
// (bench/web_sync.sh starts one) and tests/web's packages.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from '../tests/web/driver.mjs';
import { rowWatcher, takeRows, rowsText, startListener } from '../tests/web/rows.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.argv[2] || path.join(root, 'build-web', 'dist');
const runs = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 30);
const engine = process.argv[5] || 'chromium';
const heardProgram = process.env.WEB_SYNC_HEARD || path.join(root, 'build', 'bin', 'web_sync_heard');
// Beyond the rows compared: the sound reported last is still on its way.
const MARGIN = 2;

for (let run = 1; run <= runs; ++run) {
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-web-sync-'));
  const listener = await startListener(heardProgram, dir);
  let s = null;
  try {
    s = await launch({ engine, env: { ...process.env, PULSE_SINK: listener.sink } });
    await s.beforeLoad(rowWatcher);
    await s.open(dist);
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    await s.evaluate(() => window.watchRows('epoch'));
    await s.click('#no');
    await s.waitFor((n) => window.syncRows.rows.length > 2 && window.syncRows.rows.at(-1)[1] - window.syncRows.rows[1][1] >= n,
                    { message: 'rows reported', args: [seconds + MARGIN], timeout: (seconds + 60) * 1000 });
    const got = await s.evaluate(takeRows);
    const stated = await s.evaluate(() => {
      const { context, stampsTrusted } = window.tarnwick.module.audio;
      return { base: context.baseLatency || 0, output: context.outputLatency || 0, trusted: stampsTrusted };
    });
    fs.writeFileSync(path.join(dir, 'rows.txt'), rowsText(got.rows));
    fs.writeFileSync(path.join(dir, 'tarnwick.xm'), Buffer.from(got.module, 'base64'));
    // While the page still plays: a closed browser's silence is no drop-out.
    const line = await listener.finish();
    console.log(`${engine} run ${run} load ${load} | ${line} | worklet_underflows ${got.underflows} | ` +
                `base_latency_ms ${(1000 * stated.base).toFixed(2)} output_latency_ms ${(1000 * stated.output).toFixed(2)} ` +
                `account ${stated.trusted ? 'trusted' : 'untrusted'}`);
  } finally {
    listener.kill();
    if (s) await s.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
