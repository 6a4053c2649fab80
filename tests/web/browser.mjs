// The browser side of the page's tests and measurements: a small static
// server on 127.0.0.1 for the page's folder, Debian's chromium headless
// through puppeteer-core (never a downloaded browser), and the canvas's
// pixels read back exactly as the program drew them.
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.gz': 'application/gzip',
};

// Serves `folder` on 127.0.0.1 at a free port, gzip where the browser asks
// for it (as a page host would). Resolves to { url, close, served, host }:
// served counts the bytes sent, by path; host.folder is the folder served
// (a test may put another in its place), host.down drops every request as
// a network that has gone would.
export async function serve(folder) {
  const served = new Map();
  const host = { folder, down: false };
  const server = createServer(async (req, res) => {
    if (host.down) { req.socket.destroy(); return; }
    folder = host.folder;
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(folder)) { res.writeHead(403).end(); return; }
    let body;
    try { body = await readFile(file); } catch { res.writeHead(404).end(); return; }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-store' };
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.gz')) {
      // The .gz the build keeps beside the file, as web/serve.py sends it.
      body = existsSync(file + '.gz') ? await readFile(file + '.gz') : zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    served.set(name, (served.get(name) || 0) + body.length);
    res.writeHead(200, headers).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, served, host,
           close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }) };
}

export function chromium_path() {
  for (const p of [process.env.SPORTS_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  return null;
}

// Chromium headless with a new empty profile; `size` is the window's inner
// size in CSS pixels. Resolves to { browser, page, close }.
export async function launch(puppeteer, size = { width: 1000, height: 800 }) {
  const profile = await mkdtemp(path.join(tmpdir(), 'sports-disk-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, `--window-size=${size.width},${size.height}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium_path(), headless: true, args, defaultViewport: null,
    protocolTimeout: 600000,
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: 1 });
  const log = [];
  page.on('console', (m) => log.push(`console: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  return {
    browser, page, log,
    close: async () => { await browser.close().catch(() => {}); await rm(profile, { recursive: true, force: true }); },
  };
}

// The canvas's own pixels: { width, height, data } with data RGBA.
export async function canvas_pixels(page) {
  const r = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    if (!c || c.width === 0 || c.height === 0) return null;
    const ctx = c.getContext('2d');
    const img = ctx.getImageData(0, 0, c.width, c.height);
    let s = '';
    const d = img.data;
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(s) };
  });
  if (!r) return null;
  return { width: r.width, height: r.height, data: Buffer.from(r.data, 'base64') };
}

// Polls `test` (an async function) every 100 ms until it is truthy or
// `seconds` pass; resolves to its value, or throws naming `what`.
export async function wait_for(seconds, what, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`no ${what} after ${seconds} s`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A picture as a PNG (8-bit RGBA, no filter), for keeping beside the
// expected one when a comparison fails.
export function png(width, height, rgba) {
  const crc_table = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  const crc = (buf) => {
    let c = -1;
    for (const b of buf) c = crc_table[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type), data]);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
