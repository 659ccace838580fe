// What the browser tests share: the built page served on loopback, Debian's chromium driven by
// puppeteer-core as a phone (portrait viewport, touch, device pixel ratio 2), and the game's
// read-only state (window.stompixState, see web/PageState.h).
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../web/serve.js');

const root = path.resolve(__dirname, '../..');
const webBuild = process.env.STOMPIX_WEB_BUILD || path.join(root, 'build-web');
const nativeBuild = process.env.STOMPIX_NATIVE_BUILD || path.join(root, 'build');
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Serves build-web/page on a free loopback port.
async function servePage() {
  const server = serve({ root: path.join(webBuild, 'page'), port: 0, host: '127.0.0.1', quiet: true });
  await new Promise((resolve) => server.once('listening', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

async function launch(extraArgs = []) {
  // The browser's own connections (updates, sync, QUIC probes) are turned off: this machine has
  // no network beyond loopback.
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--mute-audio'];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // chromium's sandbox refuses root
  args.push(...extraArgs);
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stompix-chromium-'));
  const browser = await puppeteer.launch({ executablePath: process.env.STOMPIX_CHROMIUM || '/usr/bin/chromium',
                                           args, userDataDir, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true, maxRetries: 5 });
  };
  return browser;
}

// A phone-shaped tab that keeps the page's console lines.
async function openPhone(browser) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`pageerror: ${e.message}`));
  page.lines = lines;
  return page;
}

const state = (page) => page.evaluate(() => (window.stompixState ? window.stompixState() : null));

// Waits until `predicate(state)` holds, polling the game's state; fails with the last state and
// the page's console lines.
async function waitForState(page, predicate, what, timeoutMs = 60000, read = () => state(page)) {
  const deadline = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await read();
    if (last && predicate(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`${what}: not within ${timeoutMs} ms; last state ${JSON.stringify(last)}\n` +
              `console:\n${page.lines.slice(-40).join('\n')}`);
}

const faceOffShown = (s) => s.challenge && !s.covered;

// Waits for a frame whose state satisfies `predicate` and holds the frames there (the state is
// read and the frames held between two frames, so both describe the same picture). Call
// page.evaluate(() => stompixFreeze(false)) to go on.
async function holdWhen(page, predicate, what, timeoutMs = 60000) {
  return waitForState(page, () => true, what, timeoutMs, async () => {
    return page.evaluate((source) => {
      const s = window.stompixState && window.stompixState();
      // eslint-disable-next-line no-new-func
      if (s && new Function('s', `return (${source})(s);`)(s)) {
        window.stompixFreeze(true);
        return s;
      }
      return null;
    }, predicate.toString());
  });
}

// Canvas pixels to the page's CSS pixels, where touches land.
function toCss(s, x, y) {
  return { x: (x * phone.width) / s.canvas[0], y: (y * phone.height) / s.canvas[1] };
}
const centre = (box) => [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2];

async function tap(page, s, box) {
  const p = toCss(s, ...centre(box));
  await page.touchscreen.tap(p.x, p.y);
}

// A finger on the joystick area pushed towards the enemy, held there.
async function holdJoystickTowardsEnemy(page, s) {
  const start = { x: phone.width * 0.5, y: phone.height * 0.75 };
  const enemy = s.enemy ? toCss(s, ...centre(s.enemy.box)) : { x: phone.width, y: start.y };
  const towards = enemy.x >= start.x ? 1 : -1;
  await page.touchscreen.touchStart(start.x, start.y);
  for (let i = 1; i <= 5; ++i) {
    await page.touchscreen.touchMove(start.x + (towards * phone.width * 0.25 * i) / 5, start.y);
  }
  return async () => page.touchscreen.touchEnd();
}

// Pixel checks on a PNG screenshot (decoded by the browser itself, so no image library is needed).
async function readPixels(page, png) {
  const data = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return { width: c.width, height: c.height, rgba: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png.toString('base64'));
  data.at = (x, y) => {
    const i = 4 * (Math.min(data.height - 1, Math.max(0, y)) * data.width + Math.min(data.width - 1, Math.max(0, x)));
    return [data.rgba[i], data.rgba[i + 1], data.rgba[i + 2]];
  };
  return data;
}

// Many colours and both light and dark parts: a picture, not a blank or single-colour canvas.
function expectPicture(pixels, what) {
  const buckets = new Set();
  let lo = 255;
  let hi = 0;
  for (let y = 0; y < pixels.height; y += 4) {
    for (let x = 0; x < pixels.width; x += 4) {
      const [r, g, b] = pixels.at(x, y);
      buckets.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      const luma = (r * 3 + g * 6 + b) / 10;
      lo = Math.min(lo, luma);
      hi = Math.max(hi, luma);
    }
  }
  assert.ok(buckets.size >= 40, `${what}: only ${buckets.size} colours`);
  assert.ok(hi - lo >= 120, `${what}: no contrast (${lo}..${hi})`);
}

// Counts the pixels of `box` (canvas pixels, scaled to the picture) that `match` accepts.
function countIn(pixels, s, box, match) {
  const sx = pixels.width / s.canvas[0];
  const sy = pixels.height / s.canvas[1];
  const x0 = Math.max(0, Math.floor(box[0] * sx));
  const x1 = Math.min(pixels.width, Math.ceil(box[2] * sx));
  const y0 = Math.max(0, Math.floor(box[1] * sy));
  const y1 = Math.min(pixels.height, Math.ceil(box[3] * sy));
  let n = 0;
  let area = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      ++area;
      if (match(pixels.at(x, y))) ++n;
    }
  }
  return { n, area };
}

const near = (a, b, tolerance) => Math.max(...a.map((v, i) => Math.abs(v - b[i]))) <= tolerance;

// `p` is colour `c` under some light (shaded faces down to a fifth, lit ones a little over).
function shade(p, c) {
  const cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  if (cc < 1) return false;
  const k = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / cc;
  if (k < 0.2 || k > 1.3) return false;
  return Math.max(...p.map((v, i) => Math.abs(v - k * c[i]))) <= 10 + 12 * k;
}

// A UI element with a plain colour is drawn over most of its rect.
function expectElement(pixels, s, element, what) {
  assert.ok(element, `${what} is not shown`);
  const { n, area } = countIn(pixels, s, element.box, (p) => near(p, element.color, 16));
  assert.ok(area > 0, `${what} is off the canvas`);
  assert.ok(n >= area / 3, `${what}: its colour ${element.color} covers ${n} of ${area} pixels`);
}

// A fighter's own colour shows in the upper part of where the camera puts its body.
function expectFighter(pixels, s, fighter, what) {
  assert.ok(fighter, `no ${what}`);
  const [x0, y0, x1, y1] = fighter.box;
  const upper = [x0, y0, x1, y0 + (y1 - y0) * 0.55];
  const { n, area } = countIn(pixels, s, upper, (p) => shade(p, fighter.color));
  assert.ok(area > 0, `the ${what} is off the canvas`);
  assert.ok(n >= Math.max(12, area / 40), `the ${what}'s colour ${fighter.color} shows in ${n} of ${area} pixels`);
}

// Starts gm-devserver on a free loopback port over plain http; resolves with its URL and the
// lines it prints, one per answered request.
function startDevServer(t) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'stompix-gm-'));
  const binary = path.join(nativeBuild, 'tools', 'gm-devserver', 'gm-devserver');
  const child = spawn(binary, ['--http', '--port', '0', '--data-dir', dataDir], { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  t.after(() => {
    child.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  });
  return new Promise((resolve, reject) => {
    let buffer = '';
    child.stdout.on('data', (data) => {
      buffer += data;
      let newline;
      while ((newline = buffer.indexOf('\n')) >= 0) {
        const line = buffer.slice(0, newline);
        buffer = buffer.slice(newline + 1);
        lines.push(line);
        const url = /^url: (.*)$/.exec(line);
        if (url) resolve({ url: url[1], lines });
      }
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`gm-devserver exited with ${code}`)));
  });
}

// Runs a command, resolving with its output once it exits.
function run(command, args, options = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, stdout, stderr }));
  });
}

module.exports = {
  root, webBuild, nativeBuild, phone, servePage, launch, openPhone, state, waitForState, holdWhen, faceOffShown, tap,
  holdJoystickTowardsEnemy, readPixels, expectPicture, expectElement, expectFighter, startDevServer, run,
};
