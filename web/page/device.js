// What the page tells the game about the device it runs on, as the backend's "deviceModel" and
// "deviceOs" texts: the browser with its major version and, where the browser names it, the
// hardware ("Chrome 120 on Pixel 7", "Safari 17 on iPhone", "Firefox 121"), and the operating
// system with its version ("Android 14", "iOS 17.2", "Windows 11", "macOS 14.2", "Linux x86_64").
// Read from navigator.userAgentData where the browser has it (its high-entropy values name the
// model and the system's version) and from the user-agent text otherwise. The game trims both
// texts to the backend's length.
'use strict';
(function (root) {
  // The browser's own brand among userAgentData's (which also lists "Chromium" and a made-up
  // "Not A Brand" one), by its short name.
  const kBrands = [
    ['Microsoft Edge', 'Edge'], ['Opera', 'Opera'], ['Samsung Internet', 'Samsung Internet'], ['Brave', 'Brave'],
    ['HeadlessChrome', 'HeadlessChrome'], ['Google Chrome', 'Chrome'], ['Chromium', 'Chromium'],
  ];
  // The browser from the user-agent text: the first pattern that matches, most specific first
  // (Edge, Opera and Samsung's browser also say Chrome; Chrome also says Safari).
  const kAgents = [
    [/\bEdg(?:e|A|iOS)?\/(\d+)/, 'Edge'], [/\bOPR\/(\d+)/, 'Opera'],
    [/\bSamsungBrowser\/(\d+)/, 'Samsung Internet'], [/\b(?:Firefox|FxiOS)\/(\d+)/, 'Firefox'],
    [/\bHeadlessChrome\/(\d+)/, 'HeadlessChrome'], [/\b(?:Chrome|CriOS)\/(\d+)/, 'Chrome'],
    [/\bVersion\/(\d+)[\d.]*(?: Mobile\/\S+)? Safari\//, 'Safari'],
  ];
  const kWindows = { '10.0': '10', '6.3': '8.1', '6.2': '8', '6.1': '7', '6.0': 'Vista', '5.1': 'XP' };

  function browser(ua, data) {
    const brands = (data && Array.isArray(data.brands)) ? data.brands : [];
    for (const [brand, name] of kBrands) {
      const found = brands.find((b) => b && b.brand === brand);
      if (found) return `${name} ${String(found.version).split('.')[0]}`;
    }
    for (const [pattern, name] of kAgents) {
      const m = pattern.exec(ua);
      if (m) return `${name} ${m[1]}`;
    }
    return 'Browser';
  }

  function hardware(ua, high) {
    if (high && typeof high.model === 'string' && high.model.trim()) return high.model.trim();
    const apple = /\((iPhone|iPad|iPod)\b/.exec(ua);
    if (apple) return apple[1];
    // "(Linux; Android 14; Pixel 7 Build/UQ1A)": the model follows the system, perhaps after a
    // language ("ko-kr"); browsers that reduce the text say "K" instead, web views add "wv".
    const android = /\(([^)]*\bAndroid\b[^)]*)\)/.exec(ua);
    if (android) {
      const parts = android[1].split(';').map((p) => p.trim().replace(/\s+Build\/.*$/, ''));
      for (const part of parts.slice(parts.findIndex((p) => /^Android\b/.test(p)) + 1)) {
        if (part && part !== 'K' && part !== 'wv' && !/^[a-z]{2}(?:[-_][A-Za-z]{2})?$/.test(part)) return part;
      }
    }
    return '';
  }

  // "14.0.0" -> "14", "10.15.7" -> "10.15": as far as people name the version.
  const major = (v) => v.split('.')[0];
  const majorMinor = (v) => v.split('.').slice(0, 2).join('.');

  function system(ua, data, high) {
    const platform = (data && typeof data.platform === 'string') ? data.platform : '';
    const version = (high && typeof high.platformVersion === 'string') ? high.platformVersion : '';
    let m;
    if ((m = /\b(?:iPhone|iPad|iPod)\b.*?\bOS (\d+)[_.](\d+)/.exec(ua))) return `iOS ${m[1]}.${m[2]}`;
    if (platform === 'Android' || /\bAndroid\b/.test(ua)) {
      if (version) return `Android ${major(version)}`;
      m = /\bAndroid (\d+(?:\.\d+)?)/.exec(ua);
      return m ? `Android ${m[1]}` : 'Android';
    }
    if (platform === 'Windows' || /\bWindows\b/.test(ua)) {
      // userAgentData's platform version is 13 or more on Windows 11, the user agent says NT 10.0
      // on both.
      if (version) return Number(major(version)) >= 13 ? 'Windows 11' : 'Windows 10';
      m = /\bWindows NT (\d+\.\d+)/.exec(ua);
      return m && kWindows[m[1]] ? `Windows ${kWindows[m[1]]}` : 'Windows';
    }
    if (platform === 'macOS' || /\bMac OS X\b/.test(ua)) {
      if (version) return `macOS ${majorMinor(version)}`;
      m = /\bMac OS X (\d+)[_.](\d+)/.exec(ua);
      return m ? `macOS ${m[1]}.${m[2]}` : 'macOS';
    }
    if (platform === 'Chrome OS' || platform === 'ChromeOS' || /\bCrOS\b/.test(ua)) return 'ChromeOS';
    if (platform === 'Linux' || /\bLinux\b/.test(ua)) {
      m = /\bLinux (x86_64|aarch64|armv\w+|i[3-6]86)\b/.exec(ua);
      return m ? `Linux ${m[1]}` : 'Linux';
    }
    return platform || 'Unknown';
  }

  // `ua`: navigator.userAgent; `data`: navigator.userAgentData (or nothing); `high`: what its
  // getHighEntropyValues(['model', 'platformVersion']) gave (or nothing).
  function describeDevice(ua, data, high) {
    ua = typeof ua === 'string' ? ua : '';
    const device = hardware(ua, high);
    const name = browser(ua, data);
    return { model: device ? `${name} on ${device}` : name, os: system(ua, data, high) };
  }

  if (typeof module !== 'undefined' && module.exports) module.exports = { describeDevice };
  else root.stompixDescribeDevice = describeDevice;
})(typeof window !== 'undefined' ? window : globalThis);
