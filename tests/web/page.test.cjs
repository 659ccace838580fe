// The game in a phone-shaped page of headless chromium: it loads, shows the face-off, takes a
// tap on CHALLENGE and a finger on the joystick, lands a hit, draws its screens where the game
// lays them out, pauses while the page is hidden, and keeps coins and level across a reload.
'use strict';
const assert = require('node:assert');
const { test } = require('node:test');
const w = require('./support.cjs');

// Hides or shows the page as a phone does when the app goes to the background.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the game plays on a phone-shaped page and keeps its progress', { timeout: 240000 }, async (t) => {
  const { server, url } = await w.servePage();
  const browser = await w.launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const page = await w.openPhone(browser);
  await page.goto(`${url}?seed=1`);

  let s = await w.holdWhen(page, (x) => x.challenge && !x.covered, 'the face-off screen');
  await t.test('the canvas fills the portrait viewport at the device pixel ratio, without scrolling', async () => {
    assert.deepStrictEqual(s.canvas, [w.phone.width * 2, w.phone.height * 2]);
    const page_ = await page.evaluate(() => ({
      scroll: document.scrollingElement.scrollHeight - window.innerHeight,
      viewport: document.querySelector('meta[name=viewport]').content,
      touchAction: getComputedStyle(document.querySelector('canvas')).touchAction,
    }));
    assert.ok(page_.scroll <= 0, `the page scrolls by ${page_.scroll} px`);
    assert.match(page_.viewport, /user-scalable=no/);
    assert.strictEqual(page_.touchAction, 'none');
  });

  await t.test('the face-off shows its screen over the arena', async () => {
    const pixels = await w.readPixels(page, await page.screenshot());
    w.expectPicture(pixels, 'face-off');
    w.expectElement(pixels, s, s.challenge, 'the challenge button');
    w.expectFighter(pixels, s, s.enemy, 'enemy');
    await page.evaluate(() => window.stompixFreeze(false));
  });

  const level = s.level;
  await t.test('a tap on CHALLENGE and the joystick held towards the enemy land a hit', async () => {
    await w.tap(page, s, s.challenge.box);
    s = await w.waitForState(page, (x) => !x.challenge && x.fighting && !x.covered, 'the fight after CHALLENGE', 20000);
    const release = await w.holdJoystickTowardsEnemy(page, s);
    await w.waitForState(page, (x) => x.hit, 'a hit', 30000);
    // The picture once the hit's flash is gone; the fighters' places are read in the same frame.
    s = await w.holdWhen(page, (x) => !x.covered, 'the end of the hit flash', 10000);
    const pixels = await w.readPixels(page, await page.screenshot());
    await page.evaluate(() => window.stompixFreeze(false));
    w.expectPicture(pixels, 'fight');
    w.expectFighter(pixels, s, s.player, 'player');
    w.expectFighter(pixels, s, s.enemy, 'enemy');
    // The fight goes on to its end with the finger held.
    await w.waitForState(page, (x) => !x.fighting, 'the end of the fight', 90000);
    await release();
    // The league table climbs first; then the reward and the claim button pop in.
    s = await w.waitForState(page, (x) => x.claim && x.claim.box[2] - x.claim.box[0] > 0.4 * x.canvas[0],
                             'the game-over screen', 30000);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    s = await w.state(page);
  });

  const coinsBefore = s.coins;
  await t.test('the reward is claimed and the next level loads', async () => {
    await w.tap(page, s, s.claim.box);
    s = await w.waitForState(page, (x) => w.faceOffShown(x) && x.coins > coinsBefore, 'the next face-off', 30000);
    assert.ok(s.level >= level);
  });

  await t.test('a hidden page is paused and its stored data reaches IndexedDB', async () => {
    const persisted = s.persisted;
    await setHidden(page, true);
    const hidden = await w.waitForState(page, (x) => x.paused && x.persisted > persisted, 'the pause and the copy', 10000);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.strictEqual((await w.state(page)).frame, hidden.frame, 'frames ran while the page was hidden');
    await setHidden(page, false);
    await w.waitForState(page, (x) => !x.paused && x.frame > hidden.frame, 'frames after the page is shown');
  });

  await t.test('a reload finds the coins and the level kept', async () => {
    const kept = { level: s.level, coins: s.coins };
    await page.reload();
    const again = await w.waitForState(page, w.faceOffShown, 'the face-off after the reload');
    assert.deepStrictEqual({ level: again.level, coins: again.coins }, kept);
    assert.ok(!page.lines.some((l) => /pageerror|could not/i.test(l)), page.lines.join('\n'));
  });
});

test('without WebGL 2 the page says so and loads nothing more', { timeout: 60000 }, async (t) => {
  const { server, url } = await w.servePage();
  const browser = await w.launch(['--disable-webgl']);
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const page = await w.openPhone(browser);
  const requested = [];
  page.on('request', (r) => requested.push(r.url()));
  await page.goto(url);
  const text = await page.$eval('#message', (e) => e.textContent);
  assert.match(text, /needs WebGL 2/);
  assert.ok(!requested.some((u) => u.includes('stompix-web')), requested.join('\n'));
});
