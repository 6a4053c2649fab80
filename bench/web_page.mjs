// The disk's web page measured in headless chromium (see web_page.sh):
// the bytes of the page as served with gzip, the time from navigation to the
// show's first frame, the show's length (its first frame to the menu, which
// then stays still), and the CPU the tab uses while the menu waits for a key.
//
//   node web_page.mjs PAGE_DIR [PROGRAM] [IDLE_SECONDS] [LINE]
// PROGRAM: the whole disk (disk, the default), or golf, instructions or
// launcher alone. LINE: slow for a slow line (the browser's own network
// emulation: 1.6 Mbit/s down, 150 ms round trip), where the page's text and
// its progress bar are timed too.
import { createRequire } from 'node:module';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, launch } from '../tests/web/browser.mjs';

const require = createRequire(path.join(path.resolve(process.env.SPORTS_NODE_MODULES || '.'), 'x.js'));
const puppeteer = require('puppeteer-core');
const [folder, program = 'disk', idle_arg = '10', line = 'local'] = process.argv.slice(2);
const page_dir = path.resolve(folder);
const idle_s = Number(idle_arg);
const kStillMs = 4000;  // the menu: no change for this long

// What a player's browser fetches, as files and as gzip (level 6, the usual
// setting of web servers, and 9).
const files = readdirSync(page_dir).filter((f) => f !== 'source.tar.gz' && !f.endsWith('.gz'));
let raw = 0, gz6 = 0, gz9 = 0, kept = 0;
for (const f of files) {
  const body = readFileSync(path.join(page_dir, f));
  if (!statSync(path.join(page_dir, f)).isFile()) continue;
  raw += body.length;
  gz6 += zlib.gzipSync(body, { level: 6 }).length;
  gz9 += zlib.gzipSync(body, { level: 9 }).length;
  // The build's own .gz beside it (zopfli's), as web/serve.py sends it.
  try { kept += statSync(path.join(page_dir, f + '.gz')).size; } catch { kept += body.length; }
}

const server = await serve(page_dir);
const b = await launch(puppeteer, { width: 960, height: 840 });
try {
  const { page } = b;
  // Every frame the page paints, the canvas's checksum with its time: the
  // first that is not all black is the show's first frame.
  await page.evaluateOnNewDocument(() => {
    window.sportsDiskFrames = [];
    const sample = () => {
      const c = document.getElementById('canvas');
      if (c && c.width > 0 && !c.hidden) {
        const d = c.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, c.width, c.height).data;
        let sum = 0, lit = false;
        for (let i = 0; i < d.length; i += 4) {
          sum = (sum * 31 + d[i] * 65536 + d[i + 1] * 256 + d[i + 2]) >>> 0;
          if (d[i] | d[i + 1] | d[i + 2]) lit = true;
        }
        const f = window.sportsDiskFrames;
        if (!f.length || f[f.length - 1].sum !== sum) f.push({ t: performance.now(), sum, lit });
      }
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
    // When the page's text and the download's progress were first shown.
    const seen = () => {
      const notice = document.getElementById('notice');
      const progress = document.getElementById('progress');
      if (notice && window.sportsDiskTextShown === undefined) window.sportsDiskTextShown = performance.now();
      if (progress && !progress.hidden && progress.value > 0 && window.sportsDiskProgressShown === undefined)
        window.sportsDiskProgressShown = performance.now();
      if (window.sportsDiskProgressShown === undefined) requestAnimationFrame(seen);
    };
    requestAnimationFrame(seen);
  });
  if (line === 'slow') {
    const net = await page.createCDPSession();
    await net.send('Network.enable');
    await net.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  }
  await page.goto(program === 'disk' ? server.url : `${server.url}?program=${program}`);
  // Until the canvas has stayed still for kStillMs after it first lit.
  let frames = [];
  for (const end = Date.now() + 120000; Date.now() < end;) {
    await new Promise((r) => setTimeout(r, 500));
    frames = await page.evaluate(() => window.sportsDiskFrames);
    const first = frames.findIndex((f) => f.lit);
    const now = await page.evaluate(() => performance.now());
    if (first >= 0 && now - frames[frames.length - 1].t > kStillMs) break;
  }
  const first = frames.find((f) => f.lit);
  const last = frames[frames.length - 1];
  const served = [...server.served.values()].reduce((a, n) => a + n, 0);

  // The tab idle: CPU time of every chromium process over idle_s seconds,
  // sampling stopped (it reads the canvas every frame).
  await page.evaluate(() => { window.requestAnimationFrame = () => 0; });
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const browser_cdp = await b.browser.target().createCDPSession();
  const cpu = async () => {
    const info = await browser_cdp.send('SystemInfo.getProcessInfo').catch(() => null);
    const m = await cdp.send('Performance.getMetrics');
    const task = m.metrics.find((x) => x.name === 'TaskDuration').value;
    const all = info ? info.processInfo.reduce((a, p) => a + p.cpuTime, 0) : NaN;
    const renderer = info ? info.processInfo.filter((p) => p.type === 'renderer').reduce((a, p) => a + p.cpuTime, 0) : NaN;
    return { task, all, renderer, t: Date.now() };
  };
  // The garbage of the sampling collected first.
  await new Promise((r) => setTimeout(r, 5000));
  const c0 = await cpu();
  await new Promise((r) => setTimeout(r, idle_s * 1000));
  const c1 = await cpu();
  const wall = (c1.t - c0.t) / 1000;
  const pct = (a, b2) => (100 * (b2 - a) / wall).toFixed(2);

  console.log(`page (${program}): ${raw} bytes; gzip -6 ${gz6}, gzip -9 ${gz9}, the build's .gz files ${kept}; ` +
              `sent by the test server ${served} (the service worker's own copy included)`);
  const shown = await page.evaluate(() => [window.sportsDiskTextShown, window.sportsDiskProgressShown]);
  const s = (ms) => (ms === undefined ? '?' : (ms / 1000).toFixed(2));
  console.log(`line: ${line === 'slow' ? '1.6 Mbit/s, 150 ms round trip' : 'loopback'}; the page's text shown at ` +
              `${s(shown[0])} s, the download's progress at ${s(shown[1])} s`);
  console.log(`first frame of the show: ${first ? (first.t / 1000).toFixed(2) : '?'} s after navigation`);
  if (first) console.log(`show to the still menu: ${((last.t - first.t) / 1000).toFixed(2)} s (nominal 14.87 s), ${frames.length} frames painted`);
  console.log(`idle for ${wall.toFixed(1)} s: the page's main thread ${pct(c0.task, c1.task)} % of a core, ` +
              `renderer ${pct(c0.renderer, c1.renderer)} %, all of chromium ${pct(c0.all, c1.all)} %`);
} finally {
  await b.close();
  await server.close();
}
