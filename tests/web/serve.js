// serve.js — a static server for the web build's site, on 127.0.0.1 only.
//   node tests/web/serve.js FOLDER [PORT]
// PORT 0 (the default) takes a free one. The first line on standard output is the page's URL;
// each request after it is one line on standard error when MORVALON_SERVE_LOG is set:
//   METHOD PATH STATUS ENCODING BYTES   (BYTES: the headers and the body's bytes handed to the
//   connection, about what went on the wire)
// Only files inside FOLDER are served: a path that leaves it is refused, not followed.
//
// As the site wants to be served (docs/web.md): a file's precompressed .br or .gz beside it when
// the browser's Accept-Encoding takes it (Vary: Accept-Encoding); validators on every answer
// (ETag, Last-Modified) and 304 for a request that holds them; a name with its content's hash in
// it (morvalon.3f2a9c01d4e5b6a7.wasm) kept for a year and never asked again (immutable), every
// other name (index.html, sw.js, manifest.webmanifest) asked again each time (no-cache).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};
const HASHED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];  // preferred first

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`serve.js: no index.html in ${root}: build the web game first (scripts/web.sh build)`);
  process.exit(2);
}

/// The encodings the request takes (q > 0), from its Accept-Encoding.
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) ok.add(name);
  }
  return ok;
}

function log(req, rel, status, encoding, bytes) {
  if (process.env.MORVALON_SERVE_LOG) console.error(`${req.method} ${rel} ${status} ${encoding || 'identity'} ${bytes}`);
}

const server = http.createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch (e) {
    res.writeHead(400).end('bad request\n');
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end('outside the served folder\n');
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      log(req, rel, 404, null, 0);
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const ext = path.extname(file);
    const takes = accepted(req.headers['accept-encoding']);
    let encoding = null;
    let body = file;
    let size = st.size;
    let mtime = st.mtime;
    for (const [name, suffix] of ENCODINGS) {
      if (!takes.has(name) || ext === suffix) continue;
      try {
        const s = fs.statSync(file + suffix);
        if (s.isFile()) {
          [encoding, body, size, mtime] = [name, file + suffix, s.size, st.mtime > s.mtime ? st.mtime : s.mtime];
          break;
        }
      } catch (e) { /* not precompressed */ }
    }
    // one validator per representation: the encoded and the plain file are different bytes
    const etag = `"${size.toString(16)}-${Math.floor(mtime.getTime()).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'Cache-Control': HASHED.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'ETag': etag,
      'Last-Modified': mtime.toUTCString(),
      'Vary': 'Accept-Encoding',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    const match = req.headers['if-none-match'];
    const since = req.headers['if-modified-since'];
    const fresh = match !== undefined
      ? match.split(',').map((t) => t.trim().replace(/^W\//, '')).some((t) => t === etag || t === '*')
      : since !== undefined && !Number.isNaN(Date.parse(since)) && Math.floor(mtime.getTime() / 1000) <= Date.parse(since) / 1000;
    const wire = (head) => Buffer.byteLength(Object.entries(head).map(([k, v]) => `${k}: ${v}\r\n`).join(''));
    if (fresh) {
      log(req, rel, 304, encoding, wire(headers));
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      log(req, rel, 200, encoding, wire(headers));
      res.end();
      return;
    }
    // logged once it is over: what really went, a download cut short included
    let sent = 0;
    const stream = fs.createReadStream(body);
    stream.on('data', (chunk) => { sent += chunk.length; });
    res.on('close', () => log(req, rel, 200, encoding, wire(headers) + Math.min(sent, size)));
    stream.pipe(res);
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
