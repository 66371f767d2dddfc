// A browser's frame held against the native capture's of the same size and
// position, for the cases that compare them (frames.test.mjs,
// screens.test.mjs): the capture's pictures, made under Xvfb, and the
// figures a frame passes by.
import { execFile } from 'node:child_process';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './driver.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
export const capture = process.env.TARNWICK_CAPTURE || path.join(root, 'build', 'bin', 'tarnwick-capture');

// A frame passes with a mean difference of at most this much a channel, and
// at most this share of its pixels off by more than FAR in a channel from
// every reference pixel within one pixel of theirs. The two rasterisers may
// each light a different pixel of a one-pixel line, its ends above all, and
// some scenes are hundreds of such lines; a line that is missing, moved or
// coloured wrong still counts. The plain share is printed beside it.
const MAX_MEAN = 1.5;
const MAX_FAR_SHARE = 0.005;
export const FAR = 16;

export function parseSize(text) {
  const [width, height] = text.split('x').map(Number);
  return { text, width, height };
}

function run(file, args, env) {
  return new Promise((resolve, reject) => {
    execFile(file, args, { env: { ...process.env, ...env }, maxBuffer: 1 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${file} ${args.join(' ')}: ${error.message}\n${stderr}`));
      else resolve();
    });
  });
}

// The capture's still of each { at, size, file } at `fps` frames a second:
// one run a size draws all of that size's positions, each as it would be
// alone; two runs at a time.
export async function captureFrames(jobs, fps) {
  assert.ok(fs.existsSync(capture), `no capture program at ${capture} (build it, or set TARNWICK_CAPTURE)`);
  const env = { LIBGL_ALWAYS_SOFTWARE: '1', SDL_AUDIODRIVER: 'dummy' };
  const sizes = new Map();
  for (const job of jobs) sizes.set(job.size.text, [...(sizes.get(job.size.text) || []), job]);
  const place = (job) => job.at.split(':').map(Number);
  const rising = (a, b) => place(a)[0] - place(b)[0] || place(a)[1] - place(b)[1];
  const queue = [...sizes.values()].map((group) => group.sort(rising));
  const worker = async () => {
    for (let group; (group = queue.shift());) {
      // Several stills go into a folder, beside the first one's file.
      const folder = group.length > 1 && fs.mkdtempSync(path.join(path.dirname(group[0].file), '.capture-'));
      try {
        await run('xvfb-run', ['-a', '-s', '-screen 0 1024x768x24 -noreset', capture, '--fps', String(fps),
                               '--jobs', '1', '--size', group[0].size.text, '--at', group.map((job) => job.at).join(','),
                               '-o', folder || group[0].file], env);
        if (folder) for (const job of group) fs.renameSync(path.join(folder, `${job.at.replace(':', '_')}.png`), job.file);
      } finally {
        if (folder) fs.rmSync(folder, { recursive: true, force: true });
      }
    }
  };
  await Promise.all([worker(), worker()]);
}

export function readCapture(file, size, what) {
  const png = decodePng(fs.readFileSync(file));
  assert.equal(`${png.width}x${png.height}`, size.text, `the capture's picture ${what}`);
  return png;
}

// Figures of a frame ({ width, height, data, channels }, RGB or RGBA, top
// row first) against an RGBA reference of its size.
export function compareFrames(frame, reference) {
  const { width: WIDTH, height: HEIGHT, data } = frame;
  const channels = frame.channels ?? 4;
  assert.deepEqual([reference.width, reference.height], [WIDTH, HEIGHT], 'a frame of the reference\'s size');
  const near = (p, q) => {
    for (let c = 0; c < 3; c++) if (Math.abs(data[p * channels + c] - reference.data[q * 4 + c]) > FAR) return false;
    return true;
  };
  let total = 0, far = 0, farNearby = 0;
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      const p = y * WIDTH + x;
      for (let c = 0; c < 3; c++) total += Math.abs(data[p * channels + c] - reference.data[p * 4 + c]);
      if (near(p, p)) continue;
      far++;
      let matched = false;
      for (let dy = -1; dy <= 1 && !matched; dy++) {
        for (let dx = -1; dx <= 1 && !matched; dx++) {
          const qx = x + dx, qy = y + dy;
          matched = qx >= 0 && qy >= 0 && qx < WIDTH && qy < HEIGHT && near(p, qy * WIDTH + qx);
        }
      }
      farNearby += !matched;
    }
  }
  const mean = total / (WIDTH * HEIGHT * 3);
  const share = far / (WIDTH * HEIGHT), nearbyShare = farNearby / (WIDTH * HEIGHT);
  return { mean, share, nearbyShare, pass: mean <= MAX_MEAN && nearbyShare <= MAX_FAR_SHARE };
}

export function describeFigures({ mean, share, nearbyShare, pass }) {
  return `mean difference ${mean.toFixed(3)}  pixels off by more than ${FAR}: ${(share * 100).toFixed(3)} %, ` +
         `from every pixel nearby: ${(nearbyShare * 100).toFixed(3)} %  ${pass ? 'ok' : 'FAILED'}`;
}

// As a PPM, beside the reference, for a frame that failed.
export function writeFrame(file, { width, height, data, channels = 4 }) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) data.copy(rgb, i * 3, i * channels, i * channels + 3);
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), rgb]));
}
