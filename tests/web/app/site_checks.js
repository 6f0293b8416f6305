// site_checks.js — app_test.js's groups that need no browser: the site's folder (the site and
// nothing else, names that are their content's hash, .br and .gz that are the same bytes), how
// serve.js answers (encodings, validators, caching), and the fonts' check (fonts.py).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const crypto = require('crypto');
const { spawnSync } = require('child_process');
const { check } = require('../browser');
const { figures, siteTable, startServer } = require('./harness');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const HASHED = /^(.+)\.([0-9a-f]{16})(\.[a-z0-9]+)$/;

// --- the folder ---------------------------------------------------------------------------------

async function folder(site) {
  const entries = fs.readdirSync(site);
  const sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const listed = JSON.parse(/^self\.MORVALON_SITE = (.*);$/m.exec(sw)[1]).files;
  const strays = entries.filter((e) => {
    const plain = e.replace(/\.(br|gz)$/, '');
    return !(plain === 'sw.js' || listed.includes(plain)) || fs.statSync(path.join(site, e)).isDirectory();
  });
  check('the site folder holds the site and nothing else (no build files)', strays.length === 0 && !entries.includes('compile_commands.json'),
        strays.length ? `also: ${strays.slice(0, 6).join(', ')}` : `${entries.length} files`);

  const wrong = [];
  let hashed = 0;
  for (const e of entries) {
    const m = HASHED.exec(e);
    if (!m || /\.(br|gz)$/.test(e)) continue;
    hashed++;
    const sum = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, e))).digest('hex').slice(0, 16);
    if (sum !== m[2]) wrong.push(`${e}: its content's hash is ${sum}`);
  }
  check('every hashed name is its content\'s hash', hashed >= 10 && wrong.length === 0, wrong.join('; ') || `${hashed} files`);

  const differ = [];
  for (const e of entries) {
    const m = /^(.*)\.(br|gz)$/.exec(e);
    if (!m) continue;
    const packed = fs.readFileSync(path.join(site, e));
    const plain = fs.readFileSync(path.join(site, m[1]));
    const unpacked = m[2] === 'br' ? zlib.brotliDecompressSync(packed) : zlib.gunzipSync(packed);
    if (!unpacked.equals(plain)) differ.push(e);
  }
  const table = siteTable(site);
  const program = Object.values(table.files).map((f) => f.url);
  const unpacked = program.filter((u) => !entries.includes(u + '.br') || !entries.includes(u + '.gz'));
  check('the program\'s files have a .br and a .gz beside them, the same bytes when unpacked', differ.length === 0 && unpacked.length === 0,
        differ.length ? `differ: ${differ.join(', ')}` : unpacked.length ? `none for ${unpacked.join(', ')}` : '');
  const sizes = {};
  for (const [name, f] of Object.entries(table.files)) {
    const size = (ext) => (fs.existsSync(path.join(site, f.url + ext)) ? fs.statSync(path.join(site, f.url + ext)).size : null);
    sizes[name] = { bytes: f.size, br: size('.br'), gz: size('.gz') };
  }
  figures.sizes = sizes;
  console.log(`# the program's files, bytes / .br / .gz: ${Object.entries(sizes).map(([n, s]) => `${n} ${s.bytes} / ${s.br} / ${s.gz}`).join(', ')}`);
}

// --- serve.js -------------------------------------------------------------------------------------

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

async function serving(site) {
  const server = await startServer(site, 0);
  try {
    const table = siteTable(site);
    const wasm = table.files['morvalon.wasm'].url;
    const plain = fs.readFileSync(path.join(site, wasm));
    const cases = [
      { ask: 'gzip, deflate, br', encoding: 'br', unpack: zlib.brotliDecompressSync },
      { ask: 'gzip, deflate', encoding: 'gzip', unpack: zlib.gunzipSync },
      { ask: 'br;q=0, gzip;q=1', encoding: 'gzip', unpack: zlib.gunzipSync },
      { ask: 'identity', encoding: undefined, unpack: (b) => b },
      { ask: undefined, encoding: undefined, unpack: (b) => b },
    ];
    for (const c of cases) {
      const r = await get(server.url + wasm, c.ask === undefined ? {} : { 'Accept-Encoding': c.ask });
      let same = false;
      try {
        same = r.status === 200 && c.unpack(r.body).equals(plain);
      } catch (e) { /* not what it says it is */ }
      check(`serve.js: Accept-Encoding "${c.ask === undefined ? '(none)' : c.ask}" gets ${c.encoding || 'the plain file'}`,
            same && r.headers['content-encoding'] === c.encoding && r.headers['content-type'] === 'application/wasm' &&
            /Accept-Encoding/.test(r.headers.vary || ''),
            `${r.status} ${r.headers['content-encoding'] || 'identity'} ${r.headers['content-type']}, ${r.body.length} bytes${same ? '' : ', not the file'}`);
    }
    // caching: hashed names for good, the three others asked again each time; validators on all
    const names = [[wasm, /immutable/, /max-age=31536000/], ['index.html', /^no-cache$/], ['sw.js', /^no-cache$/], ['manifest.webmanifest', /^no-cache$/]];
    for (const [name, ...want] of names) {
      const first = await get(server.url + name, { 'Accept-Encoding': 'br' });
      const cc = first.headers['cache-control'] || '';
      const byTag = await get(server.url + name, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
      const byDate = await get(server.url + name, { 'Accept-Encoding': 'br', 'If-Modified-Since': first.headers['last-modified'] });
      const otherTag = await get(server.url + name, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
      check(`serve.js: ${name.replace(HASHED, '$1.HASH$3')} is "${cc}", and 304 for its ETag and its Last-Modified`,
            want.every((re) => re.test(cc)) && first.headers.etag && byTag.status === 304 && byTag.body.length === 0 &&
            byDate.status === 304 && otherTag.status === 200,
            `${first.status}, ETag ${first.headers.etag}: ${byTag.status} / ${byDate.status}; the gzip copy with the br ETag: ${otherTag.status}`);
    }
    const outside = await get(server.url + '..%2f..%2fetc%2fpasswd');
    check('serve.js: a path out of the folder is refused', outside.status === 403 || outside.status === 404, String(outside.status));
  } finally {
    await server.stop();
  }
}

// --- the fonts' check -------------------------------------------------------------------------------

const PYTHON = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
const FONTS_PY = path.join(ROOT, 'src/app/web/site/fonts.py');
const WHOLE = '/usr/share/fonts/truetype/dejavu';

function fontsPy(args) {
  const r = spawnSync(PYTHON, [FONTS_PY, ...args], { encoding: 'utf8' });
  return { code: r.status, out: (r.stdout || '') + (r.stderr || '') };
}
function python(code) {
  const r = spawnSync(PYTHON, ['-c', code], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`python: ${r.stderr}`);
}

async function fonts(work) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'morvalon-fonts-'));
  try {
    const texts = ['--assets', path.join(ROOT, 'assets'), '--sources', path.join(ROOT, 'src'), '--page', path.join(ROOT, 'src/app/web/page')];
    const cut = path.join(dir, 'cut');
    const made = fontsPy(['subset', '--fonts', WHOLE, '--out', cut, ...texts]);
    if (!check('fonts.py cuts the fonts down', made.code === 0, made.out.trim().split('\n').join('; '))) return;
    // a copy of the assets with one new text of a character no text had
    const assets = path.join(dir, 'assets');
    fs.cpSync(path.join(ROOT, 'assets'), assets, { recursive: true });
    const menu = path.join(assets, 'scenes/Mainmenu.json');
    fs.writeFileSync(menu, fs.readFileSync(menu, 'utf8').replace('"Spielen"', '"Spielen Ω"'));
    const moreTexts = ['--assets', assets, ...texts.slice(2)];
    // fonts that lack something: 'ü' taken out of the map, the 'kern' table gone, no hinting
    const faulty = (name, change) => {
      const d = path.join(dir, name);
      fs.mkdirSync(d);
      for (const f of ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']) {
        python(`from fontTools.ttLib import TTFont\nf = TTFont(${JSON.stringify(path.join(cut, f))})\n${change}\nf.save(${JSON.stringify(path.join(d, f))})`);
      }
      return d;
    };
    const noU = faulty('no-u', "for t in f['cmap'].tables:\n    t.cmap.pop(0xFC, None)");
    const noKern = faulty('no-kern', "del f['kern']");
    const unhinted = faulty('unhinted', "for n in f.getGlyphOrder():\n    g = f['glyf'][n]\n    if hasattr(g, 'program'): g.program.fromBytecode(b'')");
    const cases = [
      { what: 'the cut fonts and the game\'s texts', fonts: cut, texts, passes: true },
      { what: 'the whole fonts', fonts: WHOLE, texts, passes: true },
      { what: 'a new text with a character the cut fonts lack', fonts: cut, texts: moreTexts, says: /has no 'Ω' \(U\+03A9\), used in .*Mainmenu\.json: "Spielen Ω"/ },
      { what: 'fonts without "ü"', fonts: noU, texts, says: /has no 'ü' \(U\+00FC\), used in / },
      { what: 'fonts without their kerning', fonts: noKern, texts, says: /kerns the game's characters unlike/ },
      { what: 'fonts without their hinting', fonts: unhinted, texts, says: /draws '.+' unlike/ },
    ];
    for (const c of cases) {
      const r = fontsPy(['check', '--fonts', c.fonts, '--full', WHOLE, ...c.texts]);
      const ok = c.passes ? r.code === 0 : r.code === 1 && c.says.test(r.out);
      check(`the fonts' check ${c.passes ? 'passes' : 'fails'} for ${c.what}`, ok, r.out.trim().split('\n')[0].slice(0, 200));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { folder, serving, fonts, ROOT };
