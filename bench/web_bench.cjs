// The browser build's figures, measured in one run (scripts/web.sh --bench):
//   - the WebAssembly fight step against the native one: both headless games play the same
//     levels of one seed (their lines are checked equal) and their CPU seconds are compared;
//   - the page's download as a server sends it (gzip): module, data and scripts;
//   - time from navigation to the face-off in headless chromium;
//   - the CPU time of a fight frame in the page, from its frame-time readout.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const w = require('../tests/web/support.cjs');

const kLevels = 2; // the first levels of seed 1 play the same in both builds

async function headless(command, args) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stompix-bench-'));
  try {
    const result = await w.run(command, [...args, '--headless', '--content-dir', path.join(w.root, 'content'), '--seed', '1', '--levels', String(kLevels),
                                         '--data-dir', dataDir]);
    if (result.code !== 0) throw new Error(result.stderr);
    const log = fs.readFileSync(path.join(dataDir, 'stompix.log'), 'utf8');
    const m = /Headless play: ([0-9.]+) game seconds in ([0-9.]+) CPU seconds/.exec(log);
    return { lines: result.stdout.split('\n').filter((l) => l.startsWith('level')), cpu: Number(m[2]) };
  } finally {
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

function fetchSize(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
      let bytes = 0;
      response.on('data', (d) => { bytes += d.length; });
      response.on('end', () => resolve({ bytes, type: response.headers['content-type'] }));
    }).on('error', reject);
  });
}

async function main() {
  const figures = [];
  // Best of three for each build: the figure is the code's speed, not the machine's noise.
  const wasm = [process.execPath, ['--no-experimental-fetch', path.join(w.webBuild, 'web', 'stompix.js')]];
  const native = [path.join(w.nativeBuild, 'app', 'stompix'), []];
  const runs = { wasm: [], native: [] };
  for (let i = 0; i < 3; ++i) {
    runs.native.push(await headless(...native));
    runs.wasm.push(await headless(...wasm));
  }
  const same = runs.wasm[0].lines.join('\n') === runs.native[0].lines.join('\n');
  const best = (list) => Math.min(...list.map((r) => r.cpu));
  figures.push(['fight step, wasm / native', `${(best(runs.wasm) / best(runs.native)).toFixed(2)} x ` +
                `(${best(runs.wasm).toFixed(2)} s / ${best(runs.native).toFixed(2)} s of CPU for ${kLevels} levels` +
                `${same ? ', the same fights' : ', WARNING: the builds played different fights'})`]);

  const { server, url } = await w.servePage();
  let total = 0;
  const parts = [];
  for (const file of ['index.html', 'page.js', 'stompix-web.js', 'stompix-web.wasm', 'stompix-web.data']) {
    const { bytes } = await fetchSize(url + file);
    total += bytes;
    parts.push(`${file} ${(bytes / 1e6).toFixed(2)}`);
  }
  figures.push(['page download (gzip)', `${(total / 1e6).toFixed(2)} MB (${parts.join(', ')})`]);

  const browser = await w.launch();
  try {
    const page = await w.openPhone(browser);
    const start = Date.now();
    await page.goto(`${url}?seed=1`);
    let s = await w.waitForState(page, w.faceOffShown, 'the face-off');
    figures.push(['navigation to face-off', `${((Date.now() - start) / 1000).toFixed(2)} s`]);
    await w.tap(page, s, s.challenge.box);
    s = await w.waitForState(page, (x) => !x.challenge && x.fighting && !x.covered, 'the fight', 20000);
    const release = await w.holdJoystickTowardsEnemy(page, s);
    s = await w.waitForState(page, (x) => !x.fighting || x.frameMs.fightFrames >= 300, 'fight frames', 120000);
    await release();
    const f = s.frameMs;
    figures.push(['fight frame CPU in the page', `${f.fightMean.toFixed(1)} ms mean over ${f.fightFrames} frames ` +
                  `(budget 16.7 ms), of which drawing ${f.fightDrawMean.toFixed(1)} ms, the game ` +
                  `${(f.fightMean - f.fightDrawMean).toFixed(1)} ms; max ${f.fightMax.toFixed(1)} ms`]);
  } finally {
    await browser.close();
    server.close();
  }
  for (const [name, value] of figures) console.log(`${name}: ${value}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
