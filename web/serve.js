// Serves the built page on a loopback address: the right MIME types (wasm must be
// application/wasm for streaming compilation), gzip where the browser accepts it, no caching
// of stale builds. Usage: node serve.js --root DIR [--port N] [--host 127.0.0.1]
// Prints "url: http://127.0.0.1:N/" once listening; --port 0 picks a free port.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.ico': 'image/x-icon',
};
const kLoopback = new Set(['127.0.0.1', '::1', 'localhost']);

function parse(argv) {
  const options = { root: '', port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; ++i) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (flag === '--root' && value !== undefined) options.root = argv[++i];
    else if (flag === '--port' && /^\d+$/.test(value || '') && Number(value) <= 65535) options.port = Number(argv[++i]);
    else if (flag === '--host' && value !== undefined) options.host = argv[++i];
    else throw new Error(`unknown or incomplete option '${flag}'`);
  }
  if (!options.root) throw new Error('--root DIR is required');
  if (!kLoopback.has(options.host)) throw new Error(`--host must be a loopback address, not '${options.host}'`);
  return options;
}

// Compressed copies are made once per file version and kept in memory.
const compressed = new Map();
function gzipped(file, stat, data) {
  const key = `${file}:${stat.mtimeMs}:${stat.size}`;
  if (!compressed.has(key)) compressed.set(key, zlib.gzipSync(data, { level: 9 }));
  return compressed.get(key);
}

function serve(options) {
  const root = path.resolve(options.root);
  const server = http.createServer((request, response) => {
    const send = (status, text) => {
      response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end(text + '\n');
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'only GET and HEAD');
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
      return send(400, 'bad path');
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.join(root, pathname);
    if (file !== root && !file.startsWith(root + path.sep)) return send(403, 'outside the served folder');
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) return send(404, 'not found');
      fs.readFile(file, (readError, data) => {
        if (readError) return send(500, 'cannot be read');
        const headers = {
          'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
          'Cache-Control': 'no-cache',
          'Vary': 'Accept-Encoding',
          'X-Content-Type-Options': 'nosniff',
        };
        let body = data;
        if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
          body = gzipped(file, stat, data);
          headers['Content-Encoding'] = 'gzip';
        }
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
      });
    });
  });
  server.listen(options.port, options.host, () => {
    const address = server.address();
    const host = address.family === 'IPv6' ? `[${address.address}]` : address.address;
    if (!options.quiet) console.log(`url: http://${host}:${address.port}/`);
  });
  return server;
}

if (require.main === module) {
  try {
    serve(parse(process.argv.slice(2)));
  } catch (e) {
    console.error(`serve.js: ${e.message}`);
    process.exit(2);
  }
}
module.exports = { serve, parse };
