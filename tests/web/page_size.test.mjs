// The page's weight, gzipped as a server sends it: the sum of its files at
// most the budget. The bytes of a build are the same at every run, so the
// figure is exact; bench/web_bench.mjs prints it by part.
// TARNWICK_WEB_DIST names the built folder (build-web/dist by default).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PAGE_BUDGET, pageFiles } from './page_bytes.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const dist = process.env.TARNWICK_WEB_DIST || path.join(root, 'build-web', 'dist');

test('the page, gzipped, weighs at most its budget', () => {
  const files = pageFiles(dist);
  assert.ok(files.some((f) => f.name === 'tarnwick.wasm'), `no program in ${dist}`);
  const total = files.reduce((sum, f) => sum + f.gzip, 0);
  assert.ok(total <= PAGE_BUDGET,
            `${total} bytes gzipped, over the budget of ${PAGE_BUDGET}: ` +
            files.map((f) => `${f.name} ${f.gzip}`).join(', '));
});
