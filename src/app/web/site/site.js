// site.js — puts the browser build's site together: every file but the three that must keep their
// names gets its content's hash in its name (morvalon.3f2a….wasm), so that a browser may keep it
// for good; index.html, the service worker and the web app manifest keep theirs and name the
// hashed ones. Beside every file that compresses, its .br and .gz (Debian's brotli and gzip), for
// a server that sends them by the browser's Accept-Encoding (tests/web/serve.js does).
//
//   node site.js --out DIR --page DIR [--file NAME=PATH]...
//
// --page is src/app/web/page: index.html, sw.js and manifest.webmanifest are read as templates,
// every other file there is a file of the site; each --file (morvalon.js, .wasm, .data, the
// icons) too, under NAME. DIR holds the site and nothing else afterwards: whatever else is in it
// is removed. A hashed file already there with its .br and .gz is not compressed again.
//
// What the page needs to know is written into index.html (the element #morvalon-files): the
// program's three files with their hashed names and sizes, for the loader's one progress bar,
// and the site's version. The service worker gets the list of every file to keep (sw.js's first
// line) and the version, so that a new site is a new service worker.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const zlib = require('zlib');
const { execFileSync } = require('child_process');

const KEPT_NAMES = ['index.html', 'sw.js', 'manifest.webmanifest'];
// the program's files, as the loader fetches them
const PROGRAM = ['morvalon.js', 'morvalon.wasm', 'morvalon.data'];
const COMPRESSED = /\.(html|js|css|wasm|data|webmanifest|json|svg|txt)$/;
const HASH_LENGTH = 16;

function die(why) {
  console.error(`site.js: ${why}`);
  process.exit(1);
}

function parseArgs(argv) {
  const o = { files: [] };
  for (let i = 0; i < argv.length; i += 2) {
    const [key, value] = [argv[i], argv[i + 1]];
    if (value === undefined) die(`${key} needs a value`);
    if (key === '--out') o.out = path.resolve(value);
    else if (key === '--page') o.page = path.resolve(value);
    else if (key === '--file') {
      const eq = value.indexOf('=');
      if (eq <= 0) die(`--file ${value}: NAME=PATH expected`);
      o.files.push([value.slice(0, eq), path.resolve(value.slice(eq + 1))]);
    } else die(`unknown option ${key}`);
  }
  if (!o.out || !o.page) die('usage: node site.js --out DIR --page DIR [--file NAME=PATH]...');
  return o;
}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

function read(file) {
  try {
    return fs.readFileSync(file);
  } catch (e) {
    return die(`cannot read ${file}: ${e.message}`);
  }
}

/// NAME.EXT -> NAME.HASH.EXT
function hashedName(name, bytes) {
  const dot = name.lastIndexOf('.');
  const hash = sha256(bytes).slice(0, HASH_LENGTH);
  return dot > 0 ? `${name.slice(0, dot)}.${hash}${name.slice(dot)}` : `${name}.${hash}`;
}

/// Every file name that `around` finds (its groups: what stands before and after the name) becomes
/// its hashed name: in index.html the src and href attributes, in the manifest JSON strings.
function nameHashed(text, names, around) {
  let out = text;
  for (const [name, hashed] of Object.entries(names)) {
    const quoted = name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    const re = new RegExp(around.replace('NAME', () => quoted), 'g');
    out = out.replace(re, (m, before, after) => before + hashed + after);
  }
  return out;
}
const IN_HTML = '((?:src|href)=")NAME(")';
const IN_JSON = '(")NAME(")';

/// A PNG with its picture deflated again at zlib's best: the engine's own writer packs only runs
/// of one byte. The same pixels, rows and filters; only the IDAT chunks change.
function smallerPng(bytes) {
  const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(SIGNATURE)) return bytes;
  const chunks = [];
  const idat = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IDAT') idat.push(data);
    else chunks.push([type, data]);
    at += 12 + length;
  }
  let picture;
  try {
    picture = zlib.deflateSync(zlib.inflateSync(Buffer.concat(idat)), { level: 9, memLevel: 9 });
  } catch (e) {
    return bytes;  // not a picture this can read: as it is
  }
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const out = [SIGNATURE];
  for (const [type, data] of chunks) {
    if (type === 'IEND') out.push(chunk('IDAT', picture));
    out.push(chunk(type, data));
  }
  const smaller = Buffer.concat(out);
  return smaller.length < bytes.length ? smaller : bytes;
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function compress(dir, name, always) {
  const file = path.join(dir, name);
  const size = fs.statSync(file).size;
  const made = [];
  for (const [ext, tool, args] of [
    ['.br', 'brotli', (src, dst) => ['--quality=11', '--force', '--output=' + dst, src]],
    ['.gz', 'gzip', null],
  ]) {
    const dst = file + ext;
    if (!always && fs.existsSync(dst)) {
      made.push(path.basename(dst));
      continue;
    }
    try {
      if (args) execFileSync(tool, args(file, dst + '.new'));
      else fs.writeFileSync(dst + '.new', execFileSync(tool, ['-9', '--no-name', '--stdout', file], { maxBuffer: 1 << 30 }));
    } catch (e) {
      die(`${tool} failed on ${file} (Debian's ${tool} package): ${e.message}`);
    }
    // only a smaller file is worth a second request's negotiation
    if (fs.statSync(dst + '.new').size < size) {
      fs.renameSync(dst + '.new', dst);
      made.push(path.basename(dst));
    } else {
      fs.rmSync(dst + '.new');
    }
  }
  return made;
}

function main() {
  const o = parseArgs(process.argv.slice(2));
  const sources = [];  // [name, bytes]
  for (const name of fs.readdirSync(o.page).sort()) {
    if (!KEPT_NAMES.includes(name)) sources.push([name, read(path.join(o.page, name))]);
  }
  for (const [name, file] of o.files) sources.push([name, name.endsWith('.png') ? smallerPng(read(file)) : read(file)]);
  for (const need of PROGRAM) {
    if (!sources.some(([n]) => n === need)) die(`no ${need} given (--file ${need}=PATH)`);
  }

  fs.mkdirSync(o.out, { recursive: true });
  const names = {};  // name -> hashed name
  const keep = new Set();
  for (const [name, bytes] of sources) {
    const hashed = hashedName(name, bytes);
    names[name] = hashed;
    const file = path.join(o.out, hashed);
    if (!fs.existsSync(file) || sha256(read(file)) !== sha256(bytes)) fs.writeFileSync(file, bytes);
    keep.add(hashed);
    if (COMPRESSED.test(name)) compress(o.out, hashed, false).forEach((n) => keep.add(n));
  }

  // the manifest, then index.html (which names the manifest's version), then the worker
  const manifest = nameHashed(read(path.join(o.page, 'manifest.webmanifest')).toString('utf8'), names, IN_JSON);
  try {
    JSON.parse(manifest);
  } catch (e) {
    die(`${path.join(o.page, 'manifest.webmanifest')} is no JSON: ${e.message}`);
  }
  const program = {};
  for (const name of PROGRAM) {
    program[name] = { url: names[name], size: sources.find(([n]) => n === name)[1].length };
  }
  let html = read(path.join(o.page, 'index.html')).toString('utf8');
  const sw = read(path.join(o.page, 'sw.js')).toString('utf8');
  // every byte of the site counts: a new site is a new version
  const version = sha256([...Object.values(names).sort(), sha256(manifest), sha256(html), sha256(sw)].join('\n'))
    .slice(0, HASH_LENGTH);
  const table = JSON.stringify({ version, files: program });
  const slot = /(<script type="application\/json" id="morvalon-files">)[^<]*(<\/script>)/;
  if (!slot.test(html)) die(`${path.join(o.page, 'index.html')} has no <script type="application/json" id="morvalon-files"> to fill`);
  html = nameHashed(html, names, IN_HTML).replace(slot, (m, a, b) => a + table + b);
  const precache = ['index.html', 'manifest.webmanifest', ...Object.values(names).sort()];
  const site = `self.MORVALON_SITE = ${JSON.stringify({ version, files: precache })};`;
  if (!/^self\.MORVALON_SITE = .*;$/m.test(sw)) die(`${path.join(o.page, 'sw.js')} has no line "self.MORVALON_SITE = …;" to fill`);
  const outputs = [['manifest.webmanifest', manifest], ['index.html', html], ['sw.js', sw.replace(/^self\.MORVALON_SITE = .*;$/m, site)]];
  for (const [name, text] of outputs) {
    fs.writeFileSync(path.join(o.out, name), text);
    keep.add(name);
    compress(o.out, name, true).forEach((n) => keep.add(n));
  }

  // the site and nothing else
  for (const entry of fs.readdirSync(o.out)) {
    if (!keep.has(entry)) fs.rmSync(path.join(o.out, entry), { recursive: true, force: true });
  }
  let total = 0;
  for (const entry of [...keep].sort()) total += fs.statSync(path.join(o.out, entry)).size;
  console.log(`site.js: ${keep.size} files in ${o.out} (${total} bytes), version ${version}`);
}

main();
