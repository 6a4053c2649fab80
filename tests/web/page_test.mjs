// The disk's web page in headless chromium, compared with the programs' own
// screens: each expected picture is made by canvas_expected (the window's
// own drawing code, natively) and the canvas must equal it pixel for pixel.
//
//   node page_test.mjs SCENARIO
// with SPORTS_NODE_MODULES, SPORTS_PAGE (the page's folder),
// SPORTS_CANVAS_EXPECTED (the tool), SPORTS_DATA (the menu's data files)
// and SPORTS_WORK (a folder for the pictures; a failure leaves the canvas
// there as NAME-actual.png beside NAME-expected.png).
//
// Scenarios:
//   instructions   the viewer alone: its title, at full screen and back (Alt+Enter),
//                  and thirteen pages, then the end screen
//   golf           golf alone: its first screens to the first hole, the page's audio
//                  asleep while it waits, F10 and Y, the end screen
//   mouse          the whole disk by the mouse: a click on every row of the menu,
//                  a double click on each to choose it, a click inside each
//                  program (which takes keys alone) before its keys, Leave by a
//                  click on the pointer's row
//   touch          the whole disk on a phone (390 x 844 CSS pixels at device scale 3,
//                  touch, no keyboard): the row of the PC's keys under the picture,
//                  golf chosen by taps, a name and a number typed through the text
//                  field the device's keyboard types into, the first shot by the
//                  row's keys, F10 and Y back to the menu
//   pad            the menu and the football game's title by a game pad alone (a
//                  standard pad as the browser's Gamepad API shows one): its arrows
//                  move the pointer, A chooses, B goes on from the title
//   disk           the whole disk: the show to the menu, Down and Enter to the
//                  instructions and every page, back to the menu, golf's first
//                  screens and back, the football game's title and Ctrl+Break,
//                  the sound row across a reload, Leave's end screen
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { serve, launch, canvas_pixels, wait_for, png } from './browser.mjs';

const require = createRequire(path.join(path.resolve(process.env.SPORTS_NODE_MODULES), 'x.js'));
const puppeteer = require('puppeteer-core');
const scenario = process.argv[2];
const page_dir = path.resolve(process.env.SPORTS_PAGE);
const tool = process.env.SPORTS_CANVAS_EXPECTED;
const data_dir = process.env.SPORTS_DATA;
const work = process.env.SPORTS_WORK;
mkdirSync(work, { recursive: true });

// The canvas at 960 x 720: the menu three times its width, the text screen
// at its own width, both at 4:3.
const kCanvas = { width: 960, height: 720 };

let shots = 0;
const expected_cache = new Map();

function expected(what, size = kCanvas) {
  const key = `${size.width}x${size.height} ${what}`;
  if (expected_cache.has(key)) return expected_cache.get(key);
  const prefix = path.join(work, `expected-${expected_cache.size}`);
  const info = JSON.parse(execFileSync(tool, [String(size.width), String(size.height), what, data_dir, prefix],
                                       { encoding: 'utf8' }));
  info.what = what;
  info.width = size.width;
  info.height = size.height;
  info.pictures = Array.from({ length: info.pictures }, (_, i) => readFileSync(`${prefix}-${i}.rgba`));
  expected_cache.set(key, info);
  return info;
}

// The pixels of the canvas that none of the expected pictures has; for a
// text screen, also the cells they lie in.
function differences(actual, want) {
  if (!actual || actual.width !== want.width || actual.height !== want.height) {
    return { pixels: -1, cells: [] };
  }
  let pixels = 0;
  const cells = new Set();
  const d = actual.data;
  for (let i = 0; i < d.length; i += 4) {
    let same = false;
    for (const p of want.pictures) {
      if (d[i] === p[i] && d[i + 1] === p[i + 1] && d[i + 2] === p[i + 2]) { same = true; break; }
    }
    if (same) continue;
    ++pixels;
    if (want.cols) {
      const x = (i / 4) % want.width, y = Math.floor(i / 4 / want.width);
      const col = Math.floor((x - want.x) * want.cols / want.w) + 1;
      const row = Math.floor((y - want.y) * want.rows / want.h) + 1;
      cells.add(`${row},${col}`);
    }
  }
  return { pixels, cells: [...cells] };
}

// Waits for the canvas to show `what`; on a timeout keeps both pictures.
async function expect_screen(page, what, seconds = 60, size = kCanvas) {
  const want = expected(what, size);
  let last = null, diff = null;
  try {
    await wait_for(seconds, `canvas showing ${what}`, async () => {
      last = await canvas_pixels(page);
      diff = differences(last, want);
      return diff.pixels === 0;
    });
  } catch (error) {
    const name = path.join(work, `screen-${++shots}`);
    if (last) writeFileSync(`${name}-actual.png`, png(last.width, last.height, last.data));
    writeFileSync(`${name}-expected.png`, png(want.width, want.height, want.pictures[0]));
    const where = diff && diff.cells.length ? ` in cells (row,col) ${diff.cells.slice(0, 12).join(' ')}` : '';
    const size = last ? `${last.width} x ${last.height}` : 'no canvas';
    throw new Error(`${error.message}: ${diff ? diff.pixels : '?'} pixels differ${where} (canvas ${size}); ` +
                    `kept as ${name}-actual.png beside ${name}-expected.png`);
  }
  console.log(`shows ${what}${size === kCanvas ? '' : ` at ${size.width} x ${size.height}`}`);
}

async function press(page, key) {
  await page.keyboard.press(key);
}

async function alt_enter(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
}

async function type_text(page, text) {
  for (const ch of text) await page.keyboard.type(ch);
}

async function expect_end_screen(page, seconds = 30) {
  await wait_for(seconds, 'the end screen', () => page.evaluate(() => {
    const n = document.getElementById('notice');
    return !n.hidden && /the disk has ended; reload to play again/i.test(n.textContent) &&
           document.getElementById('canvas').hidden;
  }));
  console.log('shows the end screen');
}

async function instructions_pages(page) {
  for (let n = 0; n <= 13; ++n) {
    await expect_screen(page, `instructions:${n}`);
    await press(page, 'x');
  }
}

async function golf_first_screens(page) {
  await expect_screen(page, 'golf:');
  await press(page, 'n');
  // The window draws golf's screen only while golf waits for a key, so a
  // question on the screen is already being read.
  await expect_screen(page, 'golf:n');
  await type_text(page, 'ann');
  await press(page, 'Enter');
  await expect_screen(page, 'golf:n|ann\\r');
  await type_text(page, '10');
  await press(page, 'Enter');
  await expect_screen(page, 'golf:n|ann\\r|10\\r');
  await press(page, '3');
  await expect_screen(page, 'golf:n|ann\\r|10\\r|3');
  await press(page, '1');
  await expect_screen(page, 'golf:n|ann\\r|10\\r|3|1');
}

async function golf_leave(page) {
  await press(page, 'F10');
  await wait_for(30, 'golf to take F10', async () => {
    const p = await canvas_pixels(page);
    return differences(p, expected('golf:n|ann\\r|10\\r|3|1')).pixels > 0;
  });
  await press(page, 'y');
}

// The sound row from the menu: its message, then the menu again once the
// setting has reached the browser's storage.
async function sound_row(page, now) {
  for (let i = 0; i < 3; ++i) await press(page, 'ArrowDown');
  await expect_screen(page, 'menu:38,50,62,74');
  const saves = await page.evaluate(() => Module.sportsDiskSaves);
  await press(page, 'Enter');
  await expect_screen(page, `message:Sound is now ${now} for the games.`);
  await wait_for(30, 'the setting kept by the browser', () =>
    page.evaluate((before) => Module.sportsDiskSaves > before, saves));
  await expect_screen(page, 'menu:38');
}

// A press of the left button at the picture's pixel (x, y) of the canvas,
// sent as the browser's input: with no move of the pointer before it (a
// press must count where it is made, not where the pointer last moved),
// and `presses` of them in quick succession.
async function click_picture(page, x, y, presses = 1) {
  const at = await page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + (px + 0.5) * r.width / 320, y: r.top + (py + 0.5) * r.height / 200 };
  }, x, y);
  const cdp = await page.createCDPSession();
  for (let n = 1; n <= presses; ++n) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await cdp.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: n });
    }
  }
  await cdp.detach();
}

// The menu's rows: the pointer's top line, and a point inside the row's label.
const kRowY = [38, 50, 62, 74, 86];
const row_point = (row) => ({ x: 150, y: kRowY[row - 1] + 3 });

async function click_row(page, row, presses = 1) {
  const p = row_point(row);
  await click_picture(page, p.x, p.y, presses);
}

// A click in the middle of a program's screen.
async function click_inside(page) {
  await click_picture(page, 160, 100);
}

// A tap at the picture's pixel (x, y) of the canvas.
async function tap_picture(page, x, y) {
  const at = await page.evaluate((px, py) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + (px + 0.5) * r.width / 320, y: r.top + (py + 0.5) * r.height / 200 };
  }, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

// A tap on the key of the row of touch keys named `name` (its label for a
// screen reader).
async function tap_key(page, name) {
  const at = await wait_for(30, `the touch key ${name}`, () => page.evaluate((n) => {
    const row = document.getElementById('touch-keys');
    const b = row && !row.hidden && [...row.querySelectorAll('button')].find((k) => k.getAttribute('aria-label') === n);
    if (!b) return null;
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, name));
  await page.touchscreen.tap(at.x, at.y);
}

// The canvas's own size now, for pictures expected at it.
const canvas_size = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  return { width: c.width, height: c.height };
});

// The row of keys is under the picture, never over it, each key at least
// 44 CSS pixels each way; the keys it offers.
async function expect_touch_row(page, names) {
  const row = await wait_for(30, `the touch keys ${names.join(' ')}`, () => page.evaluate((want) => {
    const r = document.getElementById('touch-keys');
    if (!r || r.hidden) return null;
    const keys = [...r.querySelectorAll('button')];
    const have = keys.map((k) => k.getAttribute('aria-label'));
    if (!want.every((n) => have.includes(n))) return null;
    const c = document.getElementById('canvas').getBoundingClientRect();
    const small = keys.filter((k) => k.getBoundingClientRect().width < 44 || k.getBoundingClientRect().height < 44);
    const over = keys.filter((k) => {
      const b = k.getBoundingClientRect();
      return b.left < c.right && b.right > c.left && b.top < c.bottom && b.bottom > c.top;
    });
    const inside = (b) => b.top >= 0 && b.bottom <= window.innerHeight;
    return { have, small: small.length, over: over.length, all_seen: keys.every((k) => inside(k.getBoundingClientRect())) };
  }, names));
  if (row.small || row.over || !row.all_seen) {
    throw new Error(`touch keys: ${row.small} smaller than 44 px, ${row.over} over the picture, ` +
                    `all in the tab: ${row.all_seen}`);
  }
  console.log(`the touch keys under the picture: ${row.have.join(' ')}`);
}

// The text field the device's keyboard types into has the focus, for
// a name (text) or a number (numeric).
async function expect_typed_field(page, mode) {
  await wait_for(30, `the text field focused for ${mode}`, () => page.evaluate((m) => {
    const f = document.activeElement;
    return f && f.id === 'touch-typed' && f.inputMode === m;
  }, mode));
  console.log(`the device's keyboard is offered (${mode})`);
}

// As expect_screen, at whatever size the canvas has (a phone's canvas
// takes the window's smallest size once the program sets it).
async function expect_here(page, what, seconds = 60) {
  let size = await canvas_size(page);
  try {
    await wait_for(seconds, `canvas showing ${what}`, async () => {
      size = await canvas_size(page);
      return size.width > 0 && differences(await canvas_pixels(page), expected(what, size)).pixels === 0;
    });
  } catch {
    await expect_screen(page, what, 1, size);  // keeps both pictures, says where they differ
  }
  console.log(`shows ${what} at ${size.width} x ${size.height}`);
  return size;
}

// A game pad in the page as the browser's Gamepad API shows one: a
// standard pad, connected, whose buttons the test presses and lets go
// (12 up, 13 down, 14 left, 15 right, 0 A, 1 B).
async function connect_pad(page) {
  await page.evaluate(() => {
    const pad = { id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    navigator.getGamepads = () => [pad];
    window.sportsTestPad = pad;
    const e = new Event('gamepadconnected');
    Object.defineProperty(e, 'gamepad', { value: pad });
    window.dispatchEvent(e);
  });
}

async function pad_button(page, button) {
  for (const down of [true, false]) {
    await page.evaluate((b, d) => {
      const pad = window.sportsTestPad;
      pad.buttons[b] = { pressed: d, touched: d, value: d ? 1 : 0 };
      pad.timestamp += 1;
    }, button, down);
    // Held long enough for the page to ask the pad.
    await wait_for(10, 'the pad asked', () => page.evaluate(() => new Promise((r) => setTimeout(() => r(true), 100))));
  }
}

const server = await serve(page_dir);
const b = await launch(puppeteer, { width: kCanvas.width, height: kCanvas.height + 120 });
let failed = false;
try {
  const { page } = b;
  const open = async (program) => {
    await page.goto(program ? `${server.url}?program=${program}` : server.url);
    await wait_for(60, 'the canvas at 960 x 720', () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width === 960 && c.height === 720;
    }));
  };
  if (scenario === 'instructions') {
    await open('instructions');
    await expect_screen(page, 'instructions:0');
    // Alt+Enter: the canvas alone fills the screen, the picture drawn anew
    // at its size; the key never reaches the viewer. Again: back in the page.
    await alt_enter(page);
    const screen = await wait_for(30, 'full screen', () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return document.fullscreenElement === c && c.width === r.width && c.height === r.height &&
             c.height !== 720 && { width: c.width, height: c.height };
    }));
    await expect_screen(page, 'instructions:0', 30, screen);
    await alt_enter(page);
    await wait_for(30, 'the page again', () => page.evaluate(() => !document.fullscreenElement));
    await instructions_pages(page);
    await expect_end_screen(page);
  } else if (scenario === 'golf') {
    await open('golf');
    await golf_first_screens(page);
    // The keys started the page's audio; with nothing to sound while golf
    // waits for a key, it sleeps.
    await wait_for(30, "the page's audio asleep while golf waits", () =>
      page.evaluate(() => Module.sportsDiskAudio.asleep && Module.SDL2.audioContext.state === 'suspended'));
    console.log("the page's audio sleeps while golf waits");
    await golf_leave(page);
    await expect_end_screen(page);
  } else if (scenario === 'mouse') {
    await open('');
    await expect_screen(page, 'menu:38', 120);
    // A click on every other row moves the pointer there, and back to row 1.
    const path = [38];
    for (const row of [2, 3, 4, 5, 1]) {
      await click_row(page, row);
      path.push(kRowY[row - 1]);
      await expect_screen(page, `menu:${path.join(',')}`, 30);
    }
    // A double click on a row chooses it; a click inside a program is passed
    // over and its keys work on.
    await click_row(page, 1, 2);
    await expect_screen(page, 'golf:');
    await click_inside(page);
    await click_inside(page);
    await golf_first_screens(page);
    await click_inside(page);
    await golf_leave(page);
    await expect_screen(page, 'menu:38');
    await click_row(page, 2, 2);
    await expect_screen(page, 'instructions:0');
    await click_inside(page);
    await instructions_pages(page);
    await expect_screen(page, 'menu:38');
    await click_row(page, 3, 2);
    await expect_screen(page, 'football:');
    await click_inside(page);
    await click_inside(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await expect_screen(page, 'menu:38');
    await click_row(page, 4, 2);
    await expect_screen(page, 'message:Sound is now off for the games.');
    await click_inside(page);
    await expect_screen(page, 'menu:38');
    // Leave: a click moves the pointer to row 5, a second one on it chooses it.
    await click_row(page, 5);
    await expect_screen(page, 'menu:38,86');
    await click_row(page, 5);
    await expect_end_screen(page);
  } else if (scenario === 'touch') {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(server.url);
    let size = await expect_here(page, 'menu:38', 120);
    await expect_touch_row(page, ['Up', 'Down', 'Enter']);
    // Golf by taps: one moves the pointer, one on its row chooses it.
    await tap_picture(page, row_point(2).x, row_point(2).y);
    size = await expect_here(page, 'menu:38,50', 30);
    await tap_picture(page, row_point(1).x, row_point(1).y);
    size = await expect_here(page, 'menu:38,50,38', 30);
    await tap_picture(page, row_point(1).x, row_point(1).y);
    size = await expect_here(page, 'golf:', 60);
    await expect_touch_row(page, ['Y', 'N', 'F10', 'Enter', 'Control Break', '1', 'W']);
    await tap_key(page, 'N');
    size = await expect_here(page, 'golf:n', 30);
    // The name and the handicap through the device's keyboard.
    await expect_typed_field(page, 'text');
    await page.keyboard.type('ann');
    await page.keyboard.press('Enter');
    size = await expect_here(page, 'golf:n|ann\\r', 30);
    await expect_typed_field(page, 'numeric');
    await page.keyboard.type('10');
    await page.keyboard.press('Enter');
    size = await expect_here(page, 'golf:n|ann\\r|10\\r', 30);
    await tap_key(page, '3');
    size = await expect_here(page, 'golf:n|ann\\r|10\\r|3', 30);
    await tap_key(page, '1');
    size = await expect_here(page, 'golf:n|ann\\r|10\\r|3|1', 30);
    // The first shot: the 1 wood, a full swing.
    await tap_key(page, '1');
    size = await expect_here(page, 'golf:n|ann\\r|10\\r|3|1|1', 30);
    await tap_key(page, 'W');
    await wait_for(30, 'the shot', async () =>
      differences(await canvas_pixels(page), expected('golf:n|ann\\r|10\\r|3|1|1', size)).pixels > 0);
    console.log('the first shot is played');
    await tap_key(page, 'F10');
    await tap_key(page, 'Y');
    await expect_here(page, 'menu:38', 60);
  } else if (scenario === 'pad') {
    await open('');
    await expect_screen(page, 'menu:38', 120);
    await connect_pad(page);
    await pad_button(page, 13);
    await expect_screen(page, 'menu:38,50', 30);
    await pad_button(page, 13);
    await pad_button(page, 13);
    await pad_button(page, 12);
    await expect_screen(page, 'menu:38,50,62,74,62', 30);
    await pad_button(page, 0);
    await expect_screen(page, 'football:');
    await pad_button(page, 1);
    await wait_for(30, 'the football game past its title', async () =>
      differences(await canvas_pixels(page), expected('football:')).pixels > 0);
    console.log('B went on from the title');
  } else if (scenario === 'disk') {
    await open('');
    await expect_screen(page, 'menu:38', 120);
    await press(page, 'ArrowDown');
    await expect_screen(page, 'menu:38,50');
    await press(page, 'Enter');
    await instructions_pages(page);
    // Back to the menu at once, its pointer on the first row again.
    await expect_screen(page, 'menu:38');
    await press(page, 'Enter');
    await golf_first_screens(page);
    await golf_leave(page);
    await expect_screen(page, 'menu:38');
    // Row 3: the football game's title; Ctrl+Break (Ctrl+C) ends it.
    await press(page, 'ArrowDown');
    await press(page, 'ArrowDown');
    await expect_screen(page, 'menu:38,50,62');
    await press(page, 'Enter');
    await expect_screen(page, 'football:');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await expect_screen(page, 'menu:38');
    await sound_row(page, 'off');
    // The setting is kept by the browser: after a reload the row turns the
    // sound back on.
    await open('');
    await expect_screen(page, 'menu:38', 120);
    await sound_row(page, 'on');
    for (let i = 0; i < 4; ++i) await press(page, 'ArrowDown');
    await expect_screen(page, 'menu:38,50,62,74,86');
    await press(page, 'Enter');
    await expect_end_screen(page);
  } else {
    throw new Error(`no scenario ${scenario}`);
  }
} catch (error) {
  failed = true;
  console.log(`FAIL (${scenario}): ${error.message}`);
  if (b.log.length) console.log(`--- the page's log:\n${b.log.join('\n')}`);
} finally {
  await b.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
