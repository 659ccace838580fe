// The device the page names to the game (web/page/device.js), which the game sends to the
// backend as "deviceModel" and "deviceOs": a table of browsers' own texts, then the page's
// initialize request, from this machine's chromium and from one that says it is an Android phone,
// with the device id made from the machine id the page keeps.
'use strict';
const assert = require('node:assert');
const crypto = require('node:crypto');
const { test } = require('node:test');
const { describeDevice } = require('../../web/page/device.js');
const w = require('./support.cjs');

const chrome = (platform, version) => ({
  brands: [{ brand: 'Not_A Brand', version: '8' }, { brand: 'Chromium', version: '120' },
           { brand: 'Google Chrome', version: '120' }],
  mobile: platform === 'Android',
  platform,
  version,
});

test('browsers and systems are named from their own texts', () => {
  const cases = [
    // iPhone Safari: no userAgentData.
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_2_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
     'Version/17.2 Mobile/15E148 Safari/604.1', null, null, 'Safari 17 on iPhone', 'iOS 17.2'],
    // Chrome on Android reduces its text to "Android 10; K": the model and version come from the
    // high-entropy values.
    ['Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile ' +
     'Safari/537.36', chrome('Android'), { model: 'Pixel 7', platformVersion: '14.0.0' },
     'Chrome 120 on Pixel 7', 'Android 14'],
    ['Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile ' +
     'Safari/537.36', chrome('Android'), null, 'Chrome 120', 'Android 10'],
    ['Mozilla/5.0 (Linux; Android 13; SM-S908B) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/23.0 ' +
     'Chrome/115.0.0.0 Mobile Safari/537.36', null, null, 'Samsung Internet 23 on SM-S908B', 'Android 13'],
    ['Mozilla/5.0 (Linux; U; Android 4.0.3; ko-kr; LG-L160L Build/IML74K) AppleWebkit/534.30 (KHTML, like Gecko) ' +
     'Version/4.0 Mobile Safari/534.30', null, null, 'Browser on LG-L160L', 'Android 4.0'],
    // Windows 11 says NT 10.0 as 10 does; only userAgentData tells them apart.
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 ' +
     'Safari/537.36', chrome('Windows'), { platformVersion: '15.0.0' }, 'Chrome 120', 'Windows 11'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 ' +
     'Safari/537.36 Edg/120.0.0.0', null, null, 'Edge 120', 'Windows 10'],
    ['Mozilla/5.0 (Windows NT 6.1; rv:115.0) Gecko/20100101 Firefox/115.0', null, null, 'Firefox 115', 'Windows 7'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.1 ' +
     'Safari/605.1.15', null, null, 'Safari 17', 'macOS 10.15'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 ' +
     'Safari/537.36', chrome('macOS'), { platformVersion: '14.2.1' }, 'Chrome 120', 'macOS 14.2'],
    ['Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 ' +
     'Safari/537.36', null, null, 'Chrome 120', 'ChromeOS'],
    ['Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0', null, null, 'Firefox 121',
     'Linux x86_64'],
    // Nothing to go by, or values of the wrong kinds: plain words, no exception.
    ['', null, null, 'Browser', 'Unknown'],
    [undefined, { brands: 'x', platform: 5 }, { model: 3 }, 'Browser', 'Unknown'],
  ];
  for (const [ua, data, high, model, os] of cases) {
    assert.deepStrictEqual(describeDevice(ua, data, high), { model, os }, ua);
  }
});

// The fields of the page's first initialize request, as the browser sent it.
async function initializeFields(browser, url, devserver, emulate) {
  const page = await w.openPhone(browser);
  if (emulate) await page.setUserAgent(emulate.ua, emulate.metadata);
  const sent = new Promise((resolve) => {
    page.on('request', (r) => {
      if (r.method() === 'POST' && /\/initialize$/.test(r.url())) resolve(new URLSearchParams(r.postData() || ''));
    });
  });
  await page.goto(`${url}?seed=1&backend=${encodeURIComponent(devserver.url)}`);
  let timer;
  const fields = await Promise.race([sent, new Promise((resolve) => { timer = setTimeout(() => resolve(null), 30000); })]);
  clearTimeout(timer);
  assert.ok(fields, `no initialize request within 30 s; console:\n${page.lines.join('\n')}`);
  fields.machineId = await page.evaluate(() => localStorage.getItem('stompix-machine-id'));
  fields.lines = page.lines;
  await page.close();
  return fields;
}

test('the page reports the browser and its system to the backend', { timeout: 120000 }, async (t) => {
  const devserver = await w.startDevServer(t);
  const { server, url } = await w.servePage();
  const browser = await w.launch();
  t.after(async () => {
    await browser.close();
    server.close();
  });

  const own = await initializeFields(browser, url, devserver);
  t.diagnostic(`this browser: "${own.get('deviceModel')}", "${own.get('deviceOs')}"`);
  assert.match(own.get('deviceModel'), /^(HeadlessChrome|Chromium|Chrome) \d+$/);
  assert.match(own.get('deviceOs'), /^Linux\b/);
  // The page has no machine id: the one it keeps in local storage makes the device id.
  assert.match(own.machineId, /^[0-9a-f]{32}$/);
  const digest = crypto.createHash('sha256').update(`stompix device id\n${own.machineId}\ncom.stompix.game`);
  assert.strictEqual(own.get('deviceId'), digest.digest('hex').slice(0, 32));
  assert.ok(!own.lines.some((l) => /No machine id/.test(l)), own.lines.join('\n'));

  const android = await initializeFields(browser, url, devserver, {
    ua: 'Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile ' +
        'Safari/537.36',
    metadata: { brands: [{ brand: 'Google Chrome', version: '120' }], fullVersion: '120.0.6099.144',
                platform: 'Android', platformVersion: '14.0.0', architecture: '', model: 'Pixel 7', mobile: true },
  });
  assert.strictEqual(android.get('deviceModel'), 'Chrome 120 on Pixel 7');
  assert.strictEqual(android.get('deviceOs'), 'Android 14');
});
