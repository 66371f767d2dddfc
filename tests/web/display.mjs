// An X display of the run's own for the engines that want one (Firefox's
// WebGL, WebKit's window), with Debian's openbox as its window manager: a
// browser grants fullscreen only where one is running, as on a viewer's
// desktop.
import { spawn } from 'node:child_process';

// Xvfb picks a free display and writes its number to the descriptor given.
function firstLine(stream, what) {
  return new Promise((resolve, reject) => {
    let text = '';
    const onData = (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      stream.off('data', onData);
      resolve(text.slice(0, text.indexOf('\n')));
    };
    stream.on('data', onData);
    stream.once('end', () => reject(new Error(`${what} ended before it was ready`)));
  });
}

// Taken with the run however it ends; the browsers on them go first.
const live = new Set();
process.on('exit', () => {
  for (const p of live) p.kill('SIGKILL');
});

function stop(proc) {
  live.delete(proc);
  if (proc.exitCode !== null || proc.signalCode !== null) return Promise.resolve();
  const gone = new Promise((resolve) => proc.once('exit', resolve));
  proc.kill('SIGTERM');
  return gone;
}

export async function startDisplay({ width = 1024, height = 768 } = {}) {
  const args = ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-noreset', '-nolisten', 'tcp'];
  const server = spawn('Xvfb', args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const procs = [server];
  live.add(server);
  const close = async () => {
    for (const p of procs.reverse()) await stop(p);
  };
  try {
    const failed = new Promise((_, reject) => server.once('error', reject));
    const display = `:${(await Promise.race([firstLine(server.stdio[3], 'Xvfb'), failed])).trim()}`;
    // Its startup command runs once it manages the screen.
    const wm = spawn('openbox', ['--startup', 'echo managing'], { stdio: ['ignore', 'pipe', 'ignore'],
                                                                   env: { ...process.env, DISPLAY: display } });
    procs.push(wm);
    live.add(wm);
    await Promise.race([firstLine(wm.stdout, 'openbox'), new Promise((_, reject) => wm.once('error', reject))]);
    return { display, pids: procs.map((p) => p.pid), close };
  } catch (e) {
    await close();
    throw e;
  }
}
