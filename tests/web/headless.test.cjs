// The headless game compiled to WebAssembly, under node: it plays its levels and prints the
// same lines on every run of one seed. Where its lines part from the native build's (the two
// maths libraries round a few functions differently, and the fight amplifies one last bit),
// the first differing level is reported, not failed.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const w = require('./support.cjs');

async function play(command, args) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stompix-headless-'));
  try {
    const result = await w.run(command, [...args, '--headless', '--content-dir', path.join(w.root, 'content'),
                                         '--seed', '1', '--levels', '10', '--data-dir', dataDir]);
    assert.strictEqual(result.code, 0, result.stderr);
    return result.stdout.split('\n').filter((line) => /^(level|summary)/.test(line));
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

const wasm = ['--no-experimental-fetch', path.join(w.webBuild, 'web', 'stompix.js')];

test('the WebAssembly headless game replays one seed exactly', { timeout: 120000 }, async (t) => {
  const first = await play(process.execPath, wasm);
  assert.strictEqual(first.length, 11, first.join('\n'));
  assert.match(first[0], /^level 1 (won|lost) in [0-9.]+ s: hits \d+ dealt/);
  assert.match(first[10], /^summary: 10 levels/);
  assert.deepStrictEqual(await play(process.execPath, wasm), first);

  const native = path.join(w.nativeBuild, 'app', 'stompix');
  if (fs.existsSync(native)) {
    const lines = await play(native, []);
    const parted = lines.findIndex((line, i) => line !== first[i]);
    t.diagnostic(parted < 0 ? 'the native build prints the same lines'
                            : `the native build's lines part at line ${parted + 1}: native "${lines[parted]}", ` +
                              `wasm "${first[parted]}"`);
  }
});
