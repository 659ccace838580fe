// The page against the local game-management server over loopback: the browser's fetch carries
// the client's requests (cross-origin, the server allows loopback pages), initialize and the
// level's progress arrive.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const w = require('./support.cjs');

async function waitForLine(lines, pattern, what, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (lines.some((l) => pattern.test(l))) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${what} did not arrive within ${timeoutMs} ms; the server answered:\n${lines.join('\n')}`);
}

test('the page plays against gm-devserver over loopback', { timeout: 240000 }, async (t) => {
  const devserver = await w.startDevServer(t);
  assert.match(devserver.url, /^http:\/\/127\.0\.0\.1:\d+\//);
  const { server, url } = await w.servePage();
  const browser = await w.launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const page = await w.openPhone(browser);
  await page.goto(`${url}?seed=1&backend=${encodeURIComponent(devserver.url)}`);
  await waitForLine(devserver.lines, /^#\d+ initialize -> HTTP 200, ServerReturnCode 0/, 'initialize', 30000);

  // One level played to its end: the client reports its progress.
  let s = await w.waitForState(page, w.faceOffShown, 'the face-off screen');
  await w.tap(page, s, s.challenge.box);
  s = await w.waitForState(page, (x) => !x.challenge && x.fighting && !x.covered, 'the fight', 20000);
  const release = await w.holdJoystickTowardsEnemy(page, s);
  await w.waitForState(page, (x) => !x.fighting, 'the end of the fight', 90000);
  await release();
  await waitForLine(devserver.lines, /^#\d+ updatePlayerProgress -> HTTP 200/, 'progress', 60000);
  assert.ok(!page.lines.some((l) => /refused|CORS|pageerror/i.test(l)), page.lines.join('\n'));
});
