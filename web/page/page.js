// The page around the game: checks for WebGL 2, shows a loading bar while the module and its
// content download, mounts the stored data on IndexedDB before the game starts, sizes the
// canvas to the viewport in portrait at the device pixel ratio (capped), names the device to the
// game (device.js), starts sound on the first touch, and tells the game when the page is hidden
// or shown (a phone app's pause).
'use strict';
(function () {
  // More pixels than this per CSS pixel only heats a phone up.
  const kMaxPixelRatio = 2;
  const kDataDir = '/data';
  const canvas = document.getElementById('canvas');
  const cover = document.getElementById('cover');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');

  function showMessage(text) {
    cover.style.display = 'flex';
    document.getElementById('bar').style.display = 'none';
    message.textContent = text;
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    showMessage('Stompix needs WebGL 2, which this browser does not offer (or has turned off). ' +
                'Try a current Chrome, Firefox, Safari or Edge, with hardware acceleration on.');
    return;
  }

  function drawingSize() {
    const ratio = Math.min(window.devicePixelRatio || 1, kMaxPixelRatio);
    return [Math.max(1, Math.round(window.innerWidth * ratio)), Math.max(1, Math.round(window.innerHeight * ratio))];
  }

  // The query string passes flags through: ?seed=3&backend=http://127.0.0.1:8080/tracker
  const query = new URLSearchParams(window.location.search);
  const size = drawingSize();
  const args = ['--data-dir', kDataDir, '--content-dir', '/content', '--width', String(size[0]),
                '--height', String(size[1])];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('backend')) args.push('--backend-url', query.get('backend'));
  if (query.has('debug')) args.push('--log-debug');

  let started = false;
  const Module = {
    canvas: canvas,
    arguments: args,
    stompixDataDir: kDataDir,
    preRun: [function () {
      // The device facts the game reports, before main() asks for them; a browser that keeps
      // its high-entropy values to itself (or takes too long) gets the user-agent text's.
      const data = navigator.userAgentData;
      const describe = function (high) {
        if (Module.stompixDevice) return;
        Module.stompixDevice = window.stompixDescribeDevice(navigator.userAgent, data, high);
        Module.removeRunDependency('stompix-device');
      };
      Module.addRunDependency('stompix-device');
      if (data && typeof data.getHighEntropyValues === 'function') {
        setTimeout(function () { describe(null); }, 1000);
        data.getHighEntropyValues(['model', 'platformVersion']).then(describe, function () { describe(null); });
      } else {
        describe(null);
      }

      // The stored data lives in IndexedDB; it is read in before main() runs.
      FS.mkdir(kDataDir);
      FS.mount(IDBFS, {}, kDataDir);
      Module.addRunDependency('stompix-data');
      FS.syncfs(true, function (error) {
        if (error) console.error('Stored data could not be read from IndexedDB: ' + error);
        Module.removeRunDependency('stompix-data');
      });
    }],
    setStatus: function (text) {
      const m = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) fill.style.width = (100 * Number(m[1]) / Number(m[3])).toFixed(1) + '%';
    },
    monitorRunDependencies: function () {},
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    stompixStarted: function () {
      started = true;
      cover.style.display = 'none';
      window.dispatchEvent(new Event('resize'));
      console.log('stompix: started');
    },
    stompixFailed: function (text) { showMessage('Stompix could not start: ' + text); },
    onAbort: function (what) { showMessage('Stompix stopped: ' + what); },
  };
  window.Module = Module;
  // A read-only view of the game for tests and curious players (see PageState.h).
  window.stompixState = function () {
    return started ? JSON.parse(UTF8ToString(Module._stompix_page_state())) : null;
  };

  // Holds the frames for a look at one (the state then stays that frame's); false lets them run.
  window.stompixFreeze = function (on) {
    if (started) Module._stompix_page_freeze(on ? 1 : 0);
  };

  window.addEventListener('resize', function () {
    if (!started) return;
    const s = drawingSize();
    Module._stompix_page_resize(s[0], s[1]);
  });
  function visibility() {
    if (started) Module._stompix_page_visibility(document.visibilityState === 'hidden' ? 1 : 0);
  }
  document.addEventListener('visibilitychange', visibility);
  window.addEventListener('pagehide', function () { if (started) Module._stompix_page_visibility(1); });
  window.addEventListener('pageshow', visibility);

  // Browsers start sound only from a user's gesture.
  function startSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerdown', 'keydown'].forEach(function (name) {
    document.addEventListener(name, startSound, { capture: true, passive: true });
  });
  // No page scrolling, pinch or double-tap zoom, long-press menu.
  ['touchmove', 'gesturestart'].forEach(function (name) {
    document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  const script = document.createElement('script');
  script.src = 'stompix-web.js';
  script.onerror = function () { showMessage('Stompix could not be loaded. Reload the page to try again.'); };
  document.body.appendChild(script);
})();
