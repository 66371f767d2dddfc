// The music in the page against the rows the show reports. A tap after the
// player's node in the page's audio graph records what the page plays, each
// sample dated by the context's own account of when it is heard; the page
// notes when the show first reports each row. web_heard_rows (built natively
// in build/, or TARNWICK_HEARD_ROWS) finds each row in the recording by the
// module's offline render, as the sync benchmark does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { withPage, ENGINES } from './driver.mjs';
import { rowWatcher, takeRows, rowsText, figure, startListener } from './rows.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');
const heardRows = process.env.TARNWICK_HEARD_ROWS || path.join(root, 'build', 'bin', 'web_heard_rows');
const heardAtServer = process.env.TARNWICK_SYNC_HEARD || path.join(root, 'build', 'bin', 'web_sync_heard');
const SECONDS = 30;
// A row is timed only where the watcher looked just before it changed; a busy
// page gives it fewer such looks, so it records on until it has this many.
const PROMPT_ROWS = 150;

// Runs in the page before its own scripts.
function installTap() {
  const tap = { chunks: [], start: null, gaps: [], stamps: [], stop: false };
  tap.seconds = () => tap.chunks.length * 4096 / 44100;
  window.syncTap = tap;
  // The processor sees every render quantum in turn: a frame of the recording
  // is dated by its count from the first, and each chunk's own context time
  // checks that none went missing. (Chromium's clock in the processor may
  // lag a quantum now and then, so one quantum either way is allowed.)
  const processor = `registerProcessor('tap', class extends AudioWorkletProcessor {
    constructor() { super(); this.fresh(); }
    fresh() { this.chunk = new Int16Array(2 * 4096); this.used = 0; }
    process(inputs) {
      const input = inputs[0];
      if (this.used === 0) this.time = currentTime;
      for (let i = 0; i < 128; ++i)
        for (let c = 0; c < 2; ++c) {
          const v = input.length > c ? input[c][i] : 0;
          this.chunk[2 * (this.used + i) + c] = Math.max(-32768, Math.min(32767, Math.round(v * 32768)));
        }
      this.used += 128;
      if (this.used === 4096) {
        this.port.postMessage({ time: this.time, samples: this.chunk }, [this.chunk.buffer]);
        this.fresh();
      }
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
  const loaded = new WeakMap();
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      loaded.set(this, this.audioWorklet.addModule(url));
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (this instanceof AudioWorkletNode && target === this.context.destination) {
      const player = this, context = this.context;
      loaded.get(context).then(() => {
        const node = new AudioWorkletNode(context, 'tap', { numberOfInputs: 1, numberOfOutputs: 1,
                                                            outputChannelCount: [2] });
        node.port.onmessage = ({ data }) => {
          if (tap.stop) return;
          const frames = tap.chunks.length * 4096;
          const gap = tap.start !== null && Math.abs(data.time - tap.start - frames / context.sampleRate) > 128.5 / context.sampleRate;
          // The graph may stall while it starts; what matters is that
          // nothing is lost once the music sounds.
          if (gap && tap.chunks.every((c) => c.every((v) => v === 0))) tap.chunks = [];
          else if (gap) tap.gaps.push([tap.start + frames / context.sampleRate, data.time]);
          if (tap.chunks.length === 0) tap.start = data.time;
          tap.chunks.push(data.samples);
        };
        const mute = context.createGain();
        mute.gain.value = 0;
        connect.call(player, node);
        connect.call(node, mute);
        connect.call(mute, context.destination);
        watch(context);
      });
    }
    return result;
  };

  // The context's heard instant against the page's clock, as the rows are
  // looked at. Until its output has started, Chromium pairs a context time
  // with a page time of 0: such a stamp dates nothing.
  function watch(context) {
    let lastStamp = 0;
    window.watchRows('page', (now) => {
      if (now - lastStamp <= 0.05) return;
      const stamp = context.getOutputTimestamp();
      if (stamp.contextTime > 0 && stamp.performanceTime > 0) tap.stamps.push([stamp.contextTime, stamp.performanceTime / 1000]);
      lastStamp = now;
    });
  }
}

// The recording as bytes, with the rows and stamps, out of the page.
function takeTap() {
  const tap = window.syncTap;
  tap.stop = true;
  window.syncRows.stop = true;
  const frames = tap.chunks.reduce((n, c) => n + c.length, 0);
  const all = new Uint8Array(frames * 2);
  let at = 0;
  for (const c of tap.chunks) {
    all.set(new Uint8Array(c.buffer), at);
    at += c.byteLength;
  }
  const base64 = (bytes) => {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  };
  return { audio: base64(all), seconds: tap.seconds(), start: tap.start, gaps: tap.gaps, stamps: tap.stamps,
           rows: window.syncRows.rows,
           underflows: window.tarnwick.module.audio.underflows,
           module: base64(window.tarnwick.module.FS.readFile('/show/tarnwick.xm')) };
}

// The case's limits on a line of web_heard_rows or web_sync_heard.
function judge(line, underflows) {
  assert.ok(figure(line, 'rows') >= 100, 'enough rows placed to judge');
  assert.ok(figure(line, 'median') <= 5, 'the median within 5 ms');
  assert.ok(figure(line, 'p99') <= 10, 'the 99th percentile within 10 ms');
  assert.equal(figure(line, 'jumps'), 0, 'the sound did not jump');
  assert.equal(figure(line, 'silent_10ms_blocks'), 0, 'nothing went silent');
  assert.equal(underflows, 0, 'the player did not run dry');
}

// Runs fn(dir) in a folder that is kept, and named, when it throws: what the
// page played and reported stays for a look at the cause.
async function keptOnFailure(what, fn) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnwick-sync-'));
  try {
    await fn(dir);
    fs.rmSync(dir, { recursive: true, force: true });
  } catch (error) {
    console.log(`# ${what} kept in ${dir}`);
    throw error;
  }
}

// The tap in the page's graph, dated by the output's own account.
const byTap = (engine) => withPage(null, async (s) => {
  await s.beforeLoad(rowWatcher);
  await s.beforeLoad(installTap);
  await s.open(dist);
  await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
  await s.click('#no');
  await s.waitFor((least) => window.syncTap.seconds() >= least,
                  { message: `${SECONDS} s recorded`, args: [SECONDS], timeout: (SECONDS + 60) * 1000 });
  // Then on until enough rows were seen promptly, or five times as long.
  await s.waitFor((rows, most) => window.syncRows.prompt >= rows || window.syncTap.seconds() >= most,
                  { message: `${PROMPT_ROWS} rows seen promptly or ${5 * SECONDS} s recorded`,
                    args: [PROMPT_ROWS, 5 * SECONDS], timeout: (5 * SECONDS + 60) * 1000 });
  const got = await s.evaluate(takeTap);
  s.assertClean();

  assert.deepEqual(got.gaps, [], 'the tap saw every render quantum');
  await keptOnFailure('the tap, the stamps and the rows are', async (dir) => {
    fs.writeFileSync(path.join(dir, 'tap.raw'), Buffer.from(got.audio, 'base64'));
    fs.writeFileSync(path.join(dir, 'tap.txt'),
                     [`start ${got.start}`, ...got.stamps.map(([c, p]) => `stamp ${c} ${p}`)].join('\n') + '\n');
    fs.writeFileSync(path.join(dir, 'rows.txt'), rowsText(got.rows));
    fs.writeFileSync(path.join(dir, 'tarnwick.xm'), Buffer.from(got.module, 'base64'));
    const line = execFileSync(heardRows, [path.join(dir, 'tarnwick.xm'), dir], { encoding: 'utf8' });
    console.log(`# ${engine}: ${line.trim()} | the worklet ran dry ${got.underflows} times | ${got.seconds.toFixed(1)} s recorded`);
    judge(line, got.underflows);
  });
}, { engine });

// The sound server's monitor, where the browser's sink is recorded, dated by
// the machine's clock as the rows are.
const byMonitor = (engine) => keptOnFailure('the recording and the rows are', async (dir) => {
  const listener = await startListener(heardAtServer, dir);
  try {
    await withPage(null, async (s) => {
      await s.beforeLoad(rowWatcher);
      await s.open(dist);
      await s.waitFor(() => window.tarnwick.phase === 'question', { message: 'the question', timeout: 120000 });
      await s.evaluate(() => window.watchRows('epoch'));
      await s.click('#no');
      await s.waitFor((least) => window.syncRows.rows.length > 2 &&
                                 window.syncRows.rows.at(-1)[1] - window.syncRows.rows[1][1] >= least,
                      { message: `${SECONDS} s of rows`, args: [SECONDS], timeout: (SECONDS + 60) * 1000 });
      await s.waitFor((rows, most) => window.syncRows.prompt >= rows ||
                                      window.syncRows.rows.at(-1)[1] - window.syncRows.rows[1][1] >= most,
                      { message: `${PROMPT_ROWS} rows seen promptly or ${5 * SECONDS} s of rows`,
                        args: [PROMPT_ROWS, 5 * SECONDS], timeout: (5 * SECONDS + 60) * 1000 });
      const got = await s.evaluate(takeRows);
      s.assertClean();
      fs.writeFileSync(path.join(dir, 'rows.txt'), rowsText(got.rows));
      fs.writeFileSync(path.join(dir, 'tarnwick.xm'), Buffer.from(got.module, 'base64'));
      // While the page still plays: a closed browser's silence is no drop-out.
      const line = await listener.finish();
      console.log(`# ${engine}: ${line.trim()} | the worklet ran dry ${got.underflows} times`);
      judge(line, got.underflows);
    }, { engine, env: { ...process.env, PULSE_SINK: listener.sink } });
  } finally {
    listener.kill();
  }
});

// Where the output's own account dates a tap in the page's graph, the tap;
// elsewhere the sound server's monitor.
const WAY = { chromium: byTap, firefox: byMonitor, webkit: byMonitor };
// Engines that run the case and are known to miss its limits, and why: the
// run reports them apart and they do not fail it.
const TODO = {
  firefox: 'Firefox is asked neither its output latency nor its account, which it answers holding its audio ' +
           'graph\'s lock while its sound server\'s stream may wait on that graph (the page and its sound then ' +
           'stop for good): the page goes by the base latency, and the rows come about 42 ms before they are heard',
  webkit: 'WebKitGTK states no output latency (0) and a base latency of one render quantum, and its account is ' +
          'where it renders (the context\'s clock less a quantum), dated at twice the page\'s clock: nothing the ' +
          'page is told holds the delay of its sound server\'s stream, and the rows come about 68 ms before they ' +
          'are heard',
};

for (const engine of ENGINES) {
  test(`${engine}: the rows the show reports are heard within 5 ms (median), 10 ms (p99) over ${SECONDS} s or more`,
       { todo: TODO[engine] }, () => WAY[engine](engine));
}
