// The rows the show reports, watched in the page, and the native program that
// hears the page at the sound server: shared by the sync case and the sync
// benchmark.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import readline from 'node:readline';

// Put in the page before its scripts (beforeLoad): window.watchRows(clock,
// onLook) notes when the show first reports each row, looking whenever the
// page is otherwise idle, in seconds of the page's clock ('page') or of the
// Unix epoch ('epoch', where a native program can place them). A row counts
// as seen promptly where the look before it was at most 2 ms earlier, as
// the programs that place the rows judge it.
export function rowWatcher() {
  // Only when the page has nothing else to do: the watcher must not take
  // the frames' or the music's turn. WebKit has no scheduler; a message to
  // itself comes after the tasks queued already.
  const idle = globalThis.scheduler && scheduler.postTask
    ? (fn) => scheduler.postTask(fn, { priority: 'background' })
    : (() => {
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        return (fn) => {
          waiting.push(fn);
          channel.port2.postMessage(0);
        };
      })();
  window.watchRows = (clock, onLook = () => {}) => {
    const watch = { rows: [], prompt: 0, stop: false };
    window.syncRows = watch;
    const now = clock === 'epoch' ? () => (performance.timeOrigin + performance.now()) / 1000
      : () => performance.now() / 1000;
    let before = now();
    const look = () => {
      if (watch.stop) return;
      const at = now();
      const position = window.tarnwick.module._tarnwick_music_position();
      const after = now();
      const last = watch.rows.at(-1);
      if (!last || last[0] !== position) {
        watch.rows.push([position, after, before]);
        if (after - before <= 0.002) ++watch.prompt;
      }
      before = at;
      onLook(at);
      idle(look);
    };
    look();
  };
}

// The page's rows, its player's drop-outs and its module, out of the page.
export function takeRows() {
  window.syncRows.stop = true;
  const bytes = window.tarnwick.module.FS.readFile('/show/tarnwick.xm');
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return { rows: window.syncRows.rows, underflows: window.tarnwick.module.audio.underflows, module: btoa(binary) };
}

// rows.txt as the programs read it: "ORDER ROW SECONDS BEFORE".
export const rowsText = (rows) => rows.map(([p, at, before]) => `${p >> 8} ${p & 255} ${at} ${before}`).join('\n') + '\n';

// A figure from a program's line of "name value" pairs.
export function figure(line, name) {
  const found = line.match(new RegExp(`${name} ([-+0-9.]+)`));
  if (!found) throw new Error(`no ${name} in: ${line}`);
  return Number(found[1]);
}

// web_sync_heard recording into dir: the sink it records, and a way to end
// the recording and have its line.
export async function startListener(program, dir) {
  const listener = spawn(program, [dir], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = [];
  const first = new Promise((resolve) => {
    readline.createInterface({ input: listener.stdout }).on('line', (line) => {
      lines.push(line);
      if (lines.length === 1) resolve(line);
    });
  });
  const exited = once(listener, 'exit');
  const started = await Promise.race([first, exited]);
  if (Array.isArray(started) || !started.startsWith('sink ')) throw new Error(`${program} did not start`);
  const finish = async () => {
    listener.stdin.end();
    const [code] = await exited;
    if (code !== 0) throw new Error(`${program} placed no row: ${lines.join(' | ')}`);
    return lines.at(-1);
  };
  return { sink: started.slice(5), finish, kill: () => listener.kill() };
}
