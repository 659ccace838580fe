// The browser build's figures, measured in one run (scripts/web.sh --bench):
//   - the WebAssembly fight step against the native one: bench/fight_repeat in both builds plays
//     level 1 of seed 1 six times in one process (their level lines are checked equal);
//   - the page's download as a server sends it (gzip): module, data and scripts;
//   - time from navigation to the face-off in headless chromium;
//   - the CPU time of a fight frame in the page, from its frame-time readout.
'use strict';
const http = require('node:http');
const path = require('node:path');
const w = require('../tests/web/support.cjs');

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
  // One level played six times in one process by each build; the best round counts.
  const repeat = async (command, args) => {
    const result = await w.run(command, [...args, path.join(w.root, 'content'), '6']);
    if (result.code !== 0) throw new Error(result.stdout + result.stderr);
    const m = /best ([0-9.]+) ms per frame/.exec(result.stdout);
    return { ms: Number(m[1]), line: result.stdout.split('\n')[1] };
  };
  const native = await repeat(path.join(w.nativeBuild, 'bench', 'fight_repeat'), []);
  const wasm = await repeat(process.execPath, ['--no-experimental-fetch', path.join(w.webBuild, 'web', 'fight_repeat.js')]);
  const same = native.line === wasm.line;
  figures.push(['fight step, wasm / native', `${(wasm.ms / native.ms).toFixed(2)} x (${wasm.ms.toFixed(3)} ms / ` +
                `${native.ms.toFixed(3)} ms per frame of level 1, seed 1` +
                `${same ? ', the same fight' : ', WARNING: the builds played different fights'})`]);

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
