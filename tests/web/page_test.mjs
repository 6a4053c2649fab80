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
//   sizes          golf and the instructions alone on three screens at twice the
//                  device's pixels (800 x 600, 1920 x 1080, a phone of 390 x 844 held
//                  upright): the canvas one pixel per device pixel from the first
//                  frame, the picture filled as the window fills it, the key line
//                  whole; a layout at the same size and a zoom step and back keep
//                  the picture on the canvas
//   speaker        the football game alone: its question read from the live region, a
//                  refused key's tone heard from the page's audio worklet (its output
//                  read through an analyser), then the audio asleep again
//   hosting        the page opened from a file, and from a server without its wasm:
//                  a message naming the cause and the fix; the one-file page played
//                  from a file; the page played offline after one visit, and a new
//                  version of it taken on the next visit
//   access         golf alone for a player with a screen reader and a keyboard: the
//                  canvas labelled, golf's questions read from the live region, Tab
//                  out of the picture to the Full screen button and Enter there
//                  pressing it (golf never sees that Enter), Play again at the end;
//                  the menu's pointer row read from the live region
//   journals       the journals in the page: a #replay= link that holds no journal, and
//                  one the program refuses, each said in the notice; a journal file
//                  chosen with Open a journal, and one dropped on the page, become the
//                  address's #replay= link and the program's --replay file; a round's
//                  journal closed in the store offers Share this game, whose link is
//                  copied and shown, and the store kept by the browser across a reload;
//                  a golf round going on kept by the browser as it goes, there after
//                  the tab crashes
//   replay         a golf round recorded in a terminal (page_test.sh records it to the
//                  first tee, SPORTS_JOURNAL) opened as a #replay= link: the page
//                  plays it at its own speed to the recorded last screen, then says
//                  the replay has ended; every text the page was given of its screens
//                  is one of the round's screens (SPORTS_RECORDED_SCREENS, the round's
//                  screen log as screen_log_texts makes it), in the round's order,
//                  each of the round's prompts among them
//   disk           the whole disk: the show to the menu, Down and Enter to the
//                  instructions and every page, back to the menu, golf's first
//                  screens and back, the football game's title and Ctrl+Break,
//                  the sound row across a reload, Leave's end screen
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync, cpSync, readdirSync, rmSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import path from 'node:path';
import { serve, launch, canvas_pixels, wait_for, png } from './browser.mjs';
import { fileURLToPath } from 'node:url';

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

// The canvas's own size and its place: one canvas pixel for each device
// pixel of its CSS box, the box the largest 4:3 one of the page's room.
async function canvas_place(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const room = document.getElementById('screen');
    const box = c.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    const keys = document.getElementById('keys');
    return { width: c.width, height: c.height, box_w: box.width * ratio, box_h: box.height * ratio,
             room_w: room.clientWidth * ratio, room_h: room.clientHeight * ratio,
             keys_cut: keys.scrollWidth > keys.clientWidth || keys.getBoundingClientRect().left < 0 ||
                       keys.getBoundingClientRect().right > window.innerWidth };
  });
}

async function on_screen_of(page, size, program, what) {
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale });
  await page.goto(`${server.url}?program=${program}`);
  await wait_for(60, 'the program started', () => page.evaluate(() => document.getElementById('notice').hidden));
  // No resize has come since the load: the canvas has its size from the start.
  const place = await canvas_place(page);
  const name = `${size.width} x ${size.height} at ${size.scale}`;
  if (place.width !== Math.round(place.box_w) || place.height !== Math.round(place.box_h))
    throw new Error(`on ${name} the canvas is ${place.width} x ${place.height} in a box of ` +
                    `${place.box_w} x ${place.box_h} device pixels`);
  const fills = Math.min(place.room_w, place.room_h * 4 / 3);
  if (place.width < fills - size.scale || place.width > fills + 0.01)
    throw new Error(`on ${name} the canvas is ${place.width} wide, its room ${place.room_w} x ${place.room_h}`);
  if (size.width < size.height && place.width !== size.width * size.scale)
    throw new Error(`on ${name}, upright, the canvas is ${place.width} wide, not the screen's width`);
  if (place.keys_cut) throw new Error(`on ${name} the key line is cut`);
  await expect_screen(page, what, 120, { width: place.width, height: place.height });
  return place;
}

// A layout of the page that ends where it began: the canvas keeps (or at
// once draws again) the picture it showed.
async function relayout(page, size, what, change) {
  const resizes = await page.evaluate(() => {
    if (window.sportsDiskResizes === undefined) {
      window.sportsDiskResizes = 0;
      window.addEventListener('resize', () => ++window.sportsDiskResizes);
    }
    return { n: window.sportsDiskResizes, ratio: window.devicePixelRatio };
  });
  await change();
  await wait_for(30, 'the layout', () => page.evaluate((before) =>
    window.sportsDiskResizes > before.n || window.devicePixelRatio !== before.ratio, resizes));
  const place = await wait_for(30, 'the canvas sized to its box', async () => {
    const p = await canvas_place(page);
    return p.width === Math.round(p.box_w) && p.height === Math.round(p.box_h) && p;
  });
  await expect_screen(page, what, 30, { width: place.width, height: place.height });
}

// Waits for the page's live region to read `text` (a line of it).
async function expect_read(page, text) {
  await wait_for(30, `the live region reading "${text}"`, () => page.evaluate((want) => {
    const region = document.getElementById('screen-text');
    return region.getAttribute('aria-live') === 'polite' &&
           [...region.children].some((line) => line.textContent.includes(want));
  }, text));
  console.log(`reads "${text}"`);
}

async function focused(page) {
  return page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
}

async function expect_notice(page, pattern, what) {
  await wait_for(30, what, () => page.evaluate((source) => {
    const n = document.getElementById('notice');
    return !n.hidden && new RegExp(source).test(n.textContent);
  }, pattern.source));
  console.log(`says ${what}`);
}

// The page's own journal links, as the test's side makes and reads them.
const journal_link = createRequire(import.meta.url)(
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'journal_link.js'));

// A short journal of a golf round's first answers.
const kGolfJournal = 'sports-disk journal 1\nprogram sports-disk\narg golf\nclock 10:00:48.00\nstart 0\n' +
  'size 80 25\nhost web\nevents\n1200 k 6e31\n850 k 616e\n300 k 0d1c\n';

// The address's journal as the page handed it to the program, once the page
// has started it (the page may still be reloading itself for a new link).
async function replay_given(page) {
  return wait_for(60, 'the journal handed to the program', () => page.evaluate(() =>
    window.Module && Module.sportsDiskReplay && FS.readFile(Module.sportsDiskReplay, { encoding: 'utf8' }))
    .catch(() => null));
}

// Waits for a new page whose address holds `text`'s link, and the journal
// handed to the program.
async function expect_replay_of(page, text, how) {
  // The text, not the link's letters: another deflater may pack it otherwise.
  await wait_for(60, `the #replay= link of the journal ${how}`, async () => {
    const hash = await page.evaluate(() => location.hash).catch(() => '');
    return hash.startsWith('#replay=') && await journal_link.fromLink(hash).catch(() => null) === text;
  });
  if (await replay_given(page) !== text) throw new Error(`the journal ${how} is not the program's --replay file`);
  console.log(`the journal ${how} is the address's link and the program's --replay file`);
}

// The text of each golf round in the store of last rounds as the browser
// keeps it (the IndexedDB of the store's folder), not the program's copy.
async function kept_rounds(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/home/web_user/.local/state/sports-disk/journals');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve([]); return; }
      const all = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
      const texts = [];
      all.onerror = () => reject(all.error);
      all.onsuccess = () => {
        const at = all.result;
        if (!at) { db.close(); resolve(texts); return; }
        if (/\/golf-[^/]*\.journal$/.test(at.key) && at.value.contents)
          texts.push(new TextDecoder().decode(at.value.contents));
        at.continue();
      };
    };
  }));
}
// A journal's keys as the characters they type.
function keys_of(text) {
  return [...text.matchAll(/^[0-9.]+ k ([0-9a-f]{2})[0-9a-f]{2}$/gm)]
    .map((m) => String.fromCharCode(parseInt(m[1], 16))).join('');
}
// Every text the programs give the page (Module.sportsDiskScreenText, at
// each key wait) kept in window.sportsDiskScreenTexts, from the page's
// first script on: the page's own handler still gets each one.
async function collect_screen_texts(page) {
  await page.evaluateOnNewDocument(() => {
    window.sportsDiskScreenTexts = [];
    const keep = (module) => {
      if (!module || typeof module !== 'object') return;
      const had = Object.getOwnPropertyDescriptor(module, 'sportsDiskScreenText');
      if (had && had.set) return;
      // A handler given back (the runtime copies Module's properties) is
      // not wrapped again.
      let offer;
      Object.defineProperty(module, 'sportsDiskScreenText', {
        configurable: true,
        enumerable: true,
        get: () => offer,
        set: (handler) => {
          if (typeof handler !== 'function' || handler.sportsDiskKept) {
            offer = handler;
            return;
          }
          offer = (text) => {
            window.sportsDiskScreenTexts.push(text);
            return handler(text);
          };
          offer.sportsDiskKept = true;
        },
      });
      if (had) module.sportsDiskScreenText = had.value;
    };
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get: () => module,
      set: (value) => { module = value; keep(value); },
    });
  });
}

// A screen's text between rules, each line in quotes (its trailing blanks
// seen).
function framed(text) {
  return text === null ? '  (a picture)' : text.split('\n').map((line) => `  |${line}|`).join('\n');
}

// The texts the page was given (got) are the recorded round's screens
// (round: each text screen's text as screen_log_texts makes it, a picture
// as null), in the round's order, blank texts (nothing to read) aside, and
// the last of them the round's last screen. The page is given a screen
// only when the program waits for a key on the replay's pace: one the round
// held a few milliseconds (its keys' times are as short as the round's
// waits allow) is passed over when the page runs behind, so the prompts
// seen are counted and said, and only the last one, held 10 s, is required.
function same_screens_as_round(got, round, prompts) {
  if (!Array.isArray(got)) throw new Error('the page gave no screen texts to the test\'s hook');
  const texts = got.filter((text) => text !== '');
  let at = 0;
  for (const [n, text] of texts.entries()) {
    const found = round.indexOf(text, at);
    if (found >= 0) {
      at = found + 1;
      continue;
    }
    const elsewhere = round.indexOf(text);
    const expected = round.slice(at).find((screen) => screen !== null);
    throw new Error(`the page's screen ${n + 1} of ${texts.length} is ` +
                    (elsewhere >= 0 ? `the round's screen ${elsewhere + 1}, out of the round's order` :
                                      'none of the round\'s screens') +
                    `.\nexpected (the round's screen ${at + 1} of ${round.length} or a later one):\n` +
                    `${expected === undefined ? '  (no screen left)' : framed(expected)}\n` +
                    `got:\n${framed(text)}`);
  }
  const last = round.filter((screen) => screen !== null).at(-1);
  if (texts.at(-1) !== last)
    throw new Error(`the page's last screen is not the round's last.\nexpected:\n` +
                    `${last === undefined ? '  (no screen recorded)' : framed(last)}\ngot:\n` +
                    `${texts.length ? framed(texts.at(-1)) : '  (no screen)'}`);
  const seen = prompts.filter((prompt) => texts.some((text) => text.includes(prompt)));
  console.log(`the page's ${texts.length} screens are the round's, in its order (${round.length} recorded), ` +
              `the last one last; ${seen.length} of the round's ${prompts.length} prompts among them`);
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
      page.evaluate(() => Module.sportsDiskAudio.asleep && Module.sportsDiskAudio.context.state === 'suspended'));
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
  } else if (scenario === 'sizes') {
    for (const [size, program, what] of [
      [{ width: 800, height: 600, scale: 2 }, 'golf', 'golf:'],
      [{ width: 1920, height: 1080, scale: 2 }, 'instructions', 'instructions:0'],
      [{ width: 390, height: 844, scale: 2 }, 'golf', 'golf:'],
      [{ width: 390, height: 844, scale: 2 }, 'launcher', 'menu:38'],
    ]) {
      await on_screen_of(page, size, program, what);
      // A layout at the same size, as the browser makes one when anything
      // about the tab changes.
      await relayout(page, size, what, () => page.evaluate(() => window.dispatchEvent(new Event('resize'))));
      // A docked tool opened below the page and closed.
      await relayout(page, size, what, () =>
        page.setViewport({ width: size.width, height: size.height - 200, deviceScaleFactor: size.scale }));
      await relayout(page, size, what, () =>
        page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale }));
      // A zoom step (the page's CSS pixels a quarter larger: fewer of them,
      // more device pixels each) and back: the canvas sized anew twice and
      // drawn anew twice.
      await relayout(page, size, what, () =>
        page.setViewport({ width: Math.round(size.width / 1.25), height: Math.round(size.height / 1.25),
                           deviceScaleFactor: size.scale * 1.25 }));
      await relayout(page, size, what, () =>
        page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale }));
    }
  } else if (scenario === 'access') {
    await open('golf');
    const labels = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const d = document.querySelector('meta[name="description"]');
      return { role: c.getAttribute('role'), label: c.getAttribute('aria-label') || '',
               description: d ? d.content : '' };
    });
    if (labels.role !== 'application' || !/keys go to the game/i.test(labels.label) || labels.description.length < 40)
      throw new Error(`the canvas or page is not described: ${JSON.stringify(labels)}`);
    await expect_screen(page, 'golf:');
    await expect_read(page, 'Would You Like Instructions? <Y/N>');
    await press(page, 'n');
    await expect_screen(page, 'golf:n');
    await expect_read(page, 'What Is Your Name?');
    // Out of the picture with the keyboard: Shift+Tab to the Source link,
    // again to the Full screen button; Enter presses it.
    await page.keyboard.down('Shift');
    await press(page, 'Tab');
    const first = await focused(page);
    await press(page, 'Tab');
    await page.keyboard.up('Shift');
    const second = await focused(page);
    if (first !== 'source' || second !== 'full') throw new Error(`Shift+Tab went to ${first}, then ${second}`);
    await press(page, 'Enter');
    await wait_for(30, 'full screen from the button', () =>
      page.evaluate(() => document.fullscreenElement === document.getElementById('canvas')));
    await page.evaluate(() => document.exitFullscreen());
    await wait_for(30, 'the page again', () => page.evaluate(() => !document.fullscreenElement));
    // The button gave the focus back to the picture; golf never had that
    // Enter: the name typed now is the first answer.
    if (await focused(page) !== 'canvas') throw new Error(`the focus is on ${await focused(page)}, not the picture`);
    await type_text(page, 'ann');
    await press(page, 'Enter');
    await expect_screen(page, 'golf:n|ann\\r');
    await expect_read(page, 'What Is Your Handicap');
    // The end: Play again, focused, with Enter.
    await press(page, 'F10');
    await press(page, 'y');
    await expect_end_screen(page);
    if (await focused(page) !== 'again') throw new Error(`the end screen's focus is on ${await focused(page)}`);
    await Promise.all([page.waitForNavigation({ timeout: 60000 }), press(page, 'Enter')]);
    await expect_screen(page, 'golf:');
    console.log('plays again');
    // The menu's picture read as its pointer's row.
    await open('launcher');
    await expect_screen(page, 'menu:38', 120);
    await expect_read(page, 'The menu, row 1 of 5: Golf.');
    await press(page, 'ArrowDown');
    await expect_screen(page, 'menu:38,50');
    await expect_read(page, 'The menu, row 2 of 5: Gridmash Instructions.');
  } else if (scenario === 'speaker') {
    // The worklet's output, tapped where it meets the speakers.
    await page.evaluateOnNewDocument(() => {
      window.sportsDiskPeak = 0;
      const connect = AudioNode.prototype.connect;
      AudioNode.prototype.connect = function (...args) {
        if (this instanceof AudioWorkletNode) {
          const tap = this.context.createAnalyser();
          connect.call(this, tap);
          const d = new Float32Array(tap.fftSize);
          setInterval(() => {
            tap.getFloatTimeDomainData(d);
            for (const v of d) window.sportsDiskPeak = Math.max(window.sportsDiskPeak, Math.abs(v));
          }, 10);
        }
        return connect.apply(this, args);
      };
    });
    await open('football');
    await expect_screen(page, 'football:');
    await press(page, 'Enter');
    await expect_read(page, 'KIND OF GAME?');
    if (await page.evaluate(() => window.sportsDiskPeak) !== 0) throw new Error('a sound before any tone');
    // Enter alone is no kind of game: refused, with the refusal's tone.
    await press(page, 'Enter');
    await wait_for(30, "the refusal's tone from the page's audio", () =>
      page.evaluate(() => window.sportsDiskPeak > 0.1 && Module.sportsDiskAudio.sounding_buffers > 0));
    console.log("the refusal's tone sounds");
    await wait_for(30, "the page's audio asleep after the tone", () =>
      page.evaluate(() => Module.sportsDiskAudio.asleep && Module.sportsDiskAudio.context.state === 'suspended'));
    console.log("the page's audio sleeps again");
  } else if (scenario === 'hosting') {
    // The usual page from a file: the browser refuses its wasm.
    await page.goto(pathToFileURL(path.join(page_dir, 'index.html')).href);
    await expect_notice(page, /opened from a file.*\.\/setup\.sh web --one-file/,
                        'that a page opened from a file cannot load its program, and what to do');
    // A server with the page but not its program.
    const partial = path.join(work, 'partial-page');
    cpSync(page_dir, partial, { recursive: true });
    for (const f of readdirSync(partial)) if (/\.wasm/.test(f)) rmSync(path.join(partial, f));
    server.host.folder = partial;
    await page.goto(`${server.url}?program=golf`);
    await expect_notice(page, /could not be loaded: the server has no sports-disk\.[0-9a-f]{16}\.wasm .*HTTP 404/,
                        'that the server lacks the wasm');
    server.host.folder = page_dir;
    // The page in one file, from a file: it plays.
    await page.goto(pathToFileURL(path.join(page_dir, '..', 'one-file', 'index.html')).href + '?program=golf');
    await expect_screen(page, 'golf:');
    await press(page, 'n');
    await expect_screen(page, 'golf:n');
    // One visit over HTTP; then the network gone, a reload plays from the
    // browser's copy.
    await page.goto(`${server.url}?program=golf`);
    await expect_screen(page, 'golf:');
    await wait_for(60, 'the offline copy', () => page.evaluate(() => !document.getElementById('offline').hidden));
    server.host.down = true;
    await page.reload();
    await expect_screen(page, 'golf:');
    await press(page, 'n');
    await expect_screen(page, 'golf:n');
    console.log('plays offline after one visit');
    // A new version on the host: the next visit online takes it.
    const next = path.join(work, 'next-page');
    cpSync(page_dir, next, { recursive: true });
    for (const f of readdirSync(next)) if (f.endsWith('.gz')) rmSync(path.join(next, f));
    const index = path.join(next, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Sports Disk</title>', '<title>Sports Disk, again</title>'));
    const worker = path.join(next, 'service-worker.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/sports-disk-[0-9a-f]+/, 'sports-disk-next'));
    server.host.folder = next;
    server.host.down = false;
    await page.reload();
    await wait_for(30, 'the new version', () => page.evaluate(() => document.title === 'Sports Disk, again'));
    await expect_screen(page, 'golf:');
    // ... and keeps it offline.
    await wait_for(60, 'the new offline copy', () => page.evaluate(async () =>
      (await caches.keys()).join() === 'sports-disk-next'));
    server.host.down = true;
    await page.reload();
    await wait_for(30, 'the new version offline', () => page.evaluate(() => document.title === 'Sports Disk, again'));
    await expect_screen(page, 'golf:');
    console.log('takes a new version on the next visit');
  } else if (scenario === 'journals') {
    // Links that hold no journal, and a journal the program refuses: the
    // page says so and why, never a blank screen.
    const made = await journal_link.toLink(kGolfJournal);
    for (const [hash, said, what] of [
      ['#replay=a*b', /holds no game to replay: .*not base64url/, 'a link of the wrong alphabet'],
      [made.slice(0, -8), /holds no game to replay: .*cut off or damaged/, 'a link cut short'],
      [await journal_link.toLink('a letter, not a journal\n'), /journal could not be replayed: ./,
       'a journal the program refuses'],
    ]) {
      // A new document each time (from one #replay= link to another the page reloads itself).
      await page.goto('about:blank');
      await page.goto(server.url + hash);
      await expect_notice(page, said, `why ${what} plays nothing`);
      if (!await page.evaluate(() => document.getElementById('canvas').hidden ||
                                     !document.getElementById('notice').hidden)) throw new Error('a blank page');
    }
    // Both pages offer the disk without their link.
    for (const hash of ['#replay=a*b', await journal_link.toLink('a letter, not a journal\n')]) {
      await page.goto('about:blank');
      await page.goto(server.url + hash);
      await wait_for(60, 'Play the disk', () => page.evaluate(() => {
        const again = document.getElementById('again');
        return !again.hidden && again.textContent === 'Play the disk';
      }));
      await Promise.all([page.waitForNavigation({ timeout: 60000 }), page.click('#again')]);
      await expect_screen(page, 'menu:38', 120);
      if (await page.evaluate(() => location.hash) !== '') throw new Error('Play the disk kept the link');
    }
    console.log('Play the disk plays it without the link');

    // Open a journal: a file chosen, then one dropped on the picture.
    const file = path.join(work, 'round.journal');
    writeFileSync(file, kGolfJournal);
    await open('golf');
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 30000 }), page.click('#open')]);
    await chooser.accept([file]);
    await expect_replay_of(page, kGolfJournal, 'chosen');
    const dropped = kGolfJournal.replace('850 k 616e', '900 k 626f');
    await open('golf');
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.journal', { type: 'text/plain' }));
      const canvas = document.getElementById('canvas');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        canvas.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      }
    }, dropped);
    await expect_replay_of(page, dropped, 'dropped');

    // A round's journal closed in the store (written here through the
    // program's file system, as the program writes it): Share this game.
    // The store emptied first of the rounds the pages above left, each kept
    // by the browser as it went (which after a reload offers the newest).
    const origin = new URL(server.url).origin;
    await page.goto('about:blank');
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    await cdp.detach();
    await b.browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
                                                                         'clipboard-sanitized-write']);
    await open('golf');
    await expect_screen(page, 'golf:');
    if (await page.evaluate(() => !document.getElementById('share').hidden))
      throw new Error('Share this game is offered before any round');
    const kept = '/home/web_user/.local/state/sports-disk/journals/golf-20270103-100048.journal';
    const saves = await page.evaluate(() => Module.sportsDiskSaves);
    // While the round goes on, its journal is open: nothing to share yet.
    const offered_early = await page.evaluate((where, text) => {
      const stream = FS.open(where, 'w');
      const bytes = new TextEncoder().encode(text);
      FS.write(stream, bytes, 0, bytes.length);
      window.sportsTestRound = stream;
      return new Promise((r) => setTimeout(() => r(!document.getElementById('share').hidden), 500));
    }, kept, kGolfJournal);
    if (offered_early) throw new Error('Share this game is offered while the round\'s journal is still written');
    await page.evaluate(() => FS.close(window.sportsTestRound));
    const shared = async (why) => {
      await wait_for(30, `Share this game ${why}`, () =>
        page.evaluate(() => !document.getElementById('share').hidden));
      await page.click('#share');
      const got = await wait_for(30, 'the link copied and shown', () => page.evaluate(async () => {
        const field = document.getElementById('share-link');
        const said = document.getElementById('share-said').textContent;
        if (document.getElementById('share-box').hidden || !/copied/.test(said)) return null;
        return { link: field.value, copied: await navigator.clipboard.readText(),
                 focused: document.activeElement === field, address: location.href };
      }));
      if (!got.link.startsWith(got.address.split('#')[0] + '#replay=') || got.copied !== got.link || !got.focused)
        throw new Error(`the shared link: ${JSON.stringify(got)}`);
      if (await journal_link.fromLink(got.link) !== kGolfJournal) throw new Error('the shared link is not the round\'s');
      console.log(`Share this game ${why}: the link copied and shown (${got.link.length} characters)`);
    };
    await shared('when the round ends');
    // Keys in the field are the page's (Ctrl+C there copies): golf has
    // none of them, and its first key is the one after Close.
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await press(page, 'n');
    await page.click('#share-close');
    if (await focused(page) !== 'canvas') throw new Error(`Close left the focus on ${await focused(page)}`);
    await press(page, 'n');
    await expect_screen(page, 'golf:n');
    // The store is the browser's: after a reload the round is still there to share.
    await wait_for(30, 'the journal kept by the browser', () =>
      page.evaluate((before) => Module.sportsDiskSaves > before, saves));
    await open('golf');
    await shared('after a reload');

    // A round going on is kept by the browser as it goes: its keys reach
    // IndexedDB while golf waits, or once its tab is hidden behind another
    // (as a phone's browser is when another app comes up, before the phone
    // ends it), and after the tab crashes the page opened anew reads the
    // round into its store.
    await page.click('#share-close');
    await golf_first_screens(page);
    const typed = 'nann\r10\r31';
    const front = await b.browser.newPage();
    await front.bringToFront();
    await wait_for(30, 'the tab hidden', () => page.evaluate(() => document.visibilityState === 'hidden'));
    await wait_for(60, 'the round going on kept by the browser', async () =>
      (await kept_rounds(page)).some((text) => keys_of(text) === typed));
    await front.close();
    const crashed = new Promise((resolve) => page.once('error', resolve));
    page.goto('chrome://crash').catch(() => {});
    await Promise.race([crashed, new Promise((_, reject) =>
      setTimeout(() => reject(new Error('the tab did not crash in 60 s')), 60000))]);
    const again = await b.browser.newPage();
    again.on('pageerror', (e) => b.log.push(`page error (opened anew): ${e.message}`));
    await again.goto(`${server.url}?program=golf`);
    await wait_for(60, 'the crashed round in the store of the page opened anew', () => again.evaluate((journals) => {
      if (typeof FS === 'undefined') return false;
      let names = [];
      try { names = FS.readdir(journals); } catch (error) { return false; }
      return names.filter((name) => name.startsWith('golf-'))
        .map((name) => FS.readFile(journals + '/' + name, { encoding: 'utf8' }));
    }, '/home/web_user/.local/state/sports-disk/journals').then((texts) =>
      texts && texts.some((text) => keys_of(text) === typed)));
    await again.close();
    console.log('the round going on is in the store after the tab crashed');
  } else if (scenario === 'replay') {
    const recorded = readFileSync(process.env.SPORTS_JOURNAL, 'utf8');
    await collect_screen_texts(page);
    await page.goto(server.url + await journal_link.toLink(recorded));
    if (await replay_given(page) !== recorded) throw new Error('the link\'s journal is not the program\'s --replay file');
    // The replay moves on by itself, each screen up only until the recorded
    // key after it; the last one, the first tee, stays 10 s after the last
    // key.
    await expect_screen(page, 'golf:n|ann\\r|10\\r|3|1', 120);
    await expect_notice(page, /The replay has ended/, 'that the replay has ended');
    const exit = await page.evaluate(() => window.sportsDiskExit);
    if (exit !== 0) throw new Error(`the replay ended with ${exit}`);
    const round = JSON.parse(readFileSync(process.env.SPORTS_RECORDED_SCREENS, 'utf8'));
    const got = await page.evaluate(() => window.sportsDiskScreenTexts);
    writeFileSync(path.join(work, 'replay-screens.json'), JSON.stringify(got, null, 1));
    same_screens_as_round(got, round,
                          ['Would You Like Instructions? <Y/N>', 'What Is Your Name?', 'What Is Your Handicap',
                           'Pick One:', 'Please Pick A Course To Play', 'You Are At No. 1 Tee']);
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
    // Reading the kept setting in starts no save of its own.
    const doubled = b.log.find((line) => /syncfs operations in flight/.test(line));
    if (doubled) throw new Error(`the page's log says: ${doubled}`);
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
