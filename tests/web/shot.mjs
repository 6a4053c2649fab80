// By hand: the page's canvas after it has run for a while, as a PNG.
//   NODE_PATH=.../node_modules node shot.mjs PAGE_DIR OUT.png [program] [seconds] [keys...]
import { createRequire } from 'node:module';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { serve, launch, canvas_pixels, png } from './browser.mjs';

const require = createRequire(path.join(path.resolve(process.env.SPORTS_NODE_MODULES || '.'), 'x.js'));
const puppeteer = require('puppeteer-core');
const [folder, out, program = 'sports-disk', seconds = '5', ...keys] = process.argv.slice(2);
const server = await serve(path.resolve(folder));
const b = await launch(puppeteer);
try {
  await b.page.goto(`${server.url}?program=${program}`);
  await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
  for (const k of keys) { await b.page.keyboard.press(k); await new Promise((r) => setTimeout(r, 500)); }
  const p = await canvas_pixels(b.page);
  await writeFile(out, png(p.width, p.height, p.data));
  await b.page.screenshot({ path: out.replace(/\.png$/, '-page.png') });
  console.log(`${p.width}x${p.height}`, await b.page.evaluate(() => {
    const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
    return `${c.style.width} ${c.style.height} ${r.width}x${r.height}`; }));
} finally {
  console.log(b.log.join('\n'));
  await b.close();
  await server.close();
}
