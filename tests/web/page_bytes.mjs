// What a viewer downloads for the page: each file of the built folder, raw
// and gzipped at level 9, and what the program's WebAssembly holds.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// The most the page may weigh, gzipped, in bytes.
export const PAGE_BUDGET = 1500000;

const gzipped = (bytes) => zlib.gzipSync(bytes, { level: 9 }).length;

export function pageFiles(dist) {
  return fs.readdirSync(dist).sort().map((name) => {
    const bytes = fs.readFileSync(path.join(dist, name));
    return { name, raw: bytes.length, gzip: gzipped(bytes) };
  });
}

function leb(bytes, at) {
  let value = 0, shift = 0, byte;
  do {
    if (at >= bytes.length) throw new Error('a WebAssembly number runs past the end');
    byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return [value, at];
}

// The code, the data and the rest of a WebAssembly file, and within its data
// the show's archive, found by its header (magic, count, body length, CRC).
export function wasmParts(bytes) {
  if (bytes.length < 8 || bytes.readUInt32LE(0) !== 0x6d736100) throw new Error('not a WebAssembly file');
  const sections = { 10: [], 11: [] }, rest = [];
  for (let at = 8; at < bytes.length;) {
    const id = bytes[at];
    const [size, start] = leb(bytes, at + 1);
    if (start + size > bytes.length) throw new Error(`section ${id} runs past the end`);
    (sections[id] || rest).push(bytes.subarray(at, start + size));
    at = start + size;
  }
  const data = Buffer.concat(sections[11]);
  const magic = data.indexOf('TWKARC01');
  if (magic < 0) throw new Error('no archive in the data');
  const archive = data.subarray(magic, magic + 20 + data.readUInt32LE(magic + 12));
  const part = (name, b) => ({ name, raw: b.length, gzip: gzipped(b) });
  return [part('code', Buffer.concat(sections[10])), part('data', data), part('archive', archive),
          part('rest', Buffer.concat(rest))];
}
