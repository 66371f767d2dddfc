// The page's sound as a listener hears it, at the sound server:
//   node bench/web_sync.mjs [DIST] [RUNS] [SECONDS]
// run N load L1 | sync_ms ... silent_10ms_blocks B | worklet_underflows W
// Each run plays the show in headless Chromium into a null sink of
// build/bin/web_sync_heard's (or $WEB_SYNC_HEARD), which records it; the
// page notes when the show first reports each row, looking whenever it is
// otherwise idle. The program then finds the rows in the recording: about
// SECONDS of music from No. Beside the browser's test, which taps the page's own
// audio graph, this also counts what the browser's way to the server loses:
// jumps and silent blocks here that the tap did not see are the browser's
// output, not the page. Needs a sound server (bench/web_sync.sh starts one)
// and tests/web's packages.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { Session } from '../tests/web/driver.mjs';

const root = fileURLToPath(new URL('../', import.meta.url));
const dist = process.argv[2] || path.join(root, 'build-web', 'dist');
const runs = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 30);
const heardProgram = process.env.WEB_SYNC_HEARD || path.join(root, 'build', 'bin', 'web_sync_heard');
// Beyond the rows compared: the sound reported last is still on its way.
const MARGIN = 2;

// In the page: the rows as reported, in seconds of the Unix epoch, where the
// program's clock can place them.
function watchRows() {
  const rows = [];
  window.syncRows = rows;
  const clock = () => (performance.timeOrigin + performance.now()) / 1000;
  let before = clock();
  const look = () => {
    if (window.syncStop) return;
    const now = clock();
    const position = window.tarnwick.module._tarnwick_music_position();
    const after = clock();
    const last = rows.at(-1);
    if (!last || last[0] !== position) rows.push([position, after, before]);
    before = now;
    scheduler.postTask(look, { priority: 'background' });
  };
  look();
}

function takeRows() {
  window.syncStop = true;
  const bytes = window.tarnwick.module.FS.readFile('/show/tarnwick.xm');
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return { rows: window.syncRows, underflows: window.tarnwick.module.audio.underflows, module: btoa(binary) };
}

// The program recording into FOLDER: the sink it records, and a way to end
// the recording and have its line.
async function startListener(dir) {
  const listener = spawn(heardProgram, [dir], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  const first = new Promise((resolve) => {
    readline.createInterface({ input: listener.stdout }).on('line', (line) => {
      lines.push(line);
      if (lines.length === 1) resolve(line);
    });
  });
  const exited = once(listener, 'exit');
  const started = await Promise.race([first, exited]);
  if (Array.isArray(started) || !started.startsWith('sink ')) throw new Error(`${heardProgram} did not start`);
  const finish = async () => {
    listener.stdin.end();
    const [code] = await exited;
    if (code !== 0) throw new Error(`${heardProgram} placed no row: ${lines.join(' | ')}`);
    return lines.at(-1);
  };
  return { sink: started.slice(5), finish, kill: () => listener.kill() };
}

for (let run = 1; run <= runs; ++run) {
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-web-sync-'));
  const listener = await startListener(dir);
  let s = null;
  try {
    s = await Session.launch({ env: { ...process.env, PULSE_SINK: listener.sink } });
    await s.open(dist);
    await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
    await s.page.evaluate(watchRows);
    await s.click('#no');
    await s.waitFor((n) => window.syncRows.length > 2 && window.syncRows.at(-1)[1] - window.syncRows[1][1] >= n,
                    { message: 'rows reported', args: [seconds + MARGIN], timeout: (seconds + 60) * 1000 });
    const got = await s.page.evaluate(takeRows);
    fs.writeFileSync(path.join(dir, 'rows.txt'),
                     got.rows.map(([p, at, before]) => `${p >> 8} ${p & 255} ${at} ${before}`).join('\n') + '\n');
    fs.writeFileSync(path.join(dir, 'tarnwick.xm'), Buffer.from(got.module, 'base64'));
    // While the page still plays: a closed browser's silence is no drop-out.
    const line = await listener.finish();
    console.log(`run ${run} load ${load} | ${line} | worklet_underflows ${got.underflows}`);
  } finally {
    listener.kill();
    if (s) await s.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
