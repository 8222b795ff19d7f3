// Plays the browser build in headless Chromium, served from 127.0.0.1, as a new player would:
// the page loads without a console error, the build screen draws, a click on START starts the
// drive, holding the drive key wins level 1, and after a reload the level, the coins and the
// vehicle are still there. Also takes the screenshots in docs/ when asked (--screenshots DIR).
//
//   node tests/web/page-test.mjs build/web [--screenshots docs]
//
// Chromium is Debian's, found on PATH (or $CHROMIUM); playwright-core drives it and never
// downloads a browser of its own.
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const root = resolve(process.argv[2] || 'build/web');
const shotsAt = process.argv.indexOf('--screenshots');
const shotsDir = shotsAt > 0 ? resolve(process.argv[shotsAt + 1]) : null;
const deadline = Date.now() + 8 * 60 * 1000;  // the whole run; each wait has its own limit too

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  return ok;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/setup-web installs it)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = createServer((req, res) => {
    const path = join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!path.startsWith(root) || !existsSync(path)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(readFileSync(path));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// Just enough PNG to read Chromium's screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 6 && body[9] !== 2)) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

// Spread of brightness and number of distinct colours over a grid of samples.
function picture(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const colours = new Set();
  let sum = 0, sumSq = 0, n = 0;
  for (let y = 0; y < height; y += 8) {
    for (let x = 0; x < width; x += 8) {
      const i = (y * width + x) * channels;
      const l = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
      colours.add((pixels[i] >> 3) * 1024 + (pixels[i + 1] >> 3) * 32 + (pixels[i + 2] >> 3));
      sum += l;
      sumSq += l * l;
      n++;
    }
  }
  const mean = sum / n;
  return { spread: Math.sqrt(Math.max(0, sumSq / n - mean * mean)), colours: colours.size };
}

async function automation(page, command) {
  return page.evaluate((line) => {
    if (typeof Module === 'undefined' || !Module.calledRun) return { ok: false, error: 'not running yet' };
    return JSON.parse(Module.ccall('gridrig_automation', 'string', ['string'], [line]));
  }, JSON.stringify(command));
}

async function waitFor(what, fn, seconds) {
  const until = Math.min(deadline, Date.now() + seconds * 1000);
  let last;
  while (Date.now() < until) {
    last = await fn();
    if (last) return last;
    await new Promise((ok) => setTimeout(ok, 250));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function state(page) {
  const s = await automation(page, { cmd: 'state' });
  return s.ok ? s : null;
}

// The centre of a UI element in CSS pixels (the game reports drawable pixels).
async function centreOf(page, name) {
  const r = await automation(page, { cmd: 'rect', name });
  if (!r.ok) throw new Error(r.error);
  const scale = await page.evaluate(() => Module.canvas.width / Module.canvas.clientWidth);
  return { x: (r.x + r.w / 2) / scale, y: (r.y + r.h / 2) / scale };
}

async function openPage(context, url, errors) {
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await waitFor('the game to start', () => state(page), 90);
  return page;
}

// The level's number ("level" became an object with the level's stars in later builds).
function levelOf(s) {
  return s && typeof s.level === 'object' && s.level !== null ? s.level.number : s?.level;
}

function savedGame(s) {
  const parts = (s.build && s.build.vehicle) || [];
  return { level: levelOf(s), coins: s.coins, parts: JSON.stringify(parts) };
}

async function play(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const errors = [];
  let page = await openPage(context, url, errors);

  await waitFor('the build screen', async () => (await state(page))?.screens?.shown === 'build', 30);
  await page.waitForTimeout(1000);
  const build = picture(await page.screenshot());
  check(build.spread > 10 && build.colours > 20, 'the build screen draws', `brightness spread ${build.spread.toFixed(1)}, ${build.colours} colours`);
  // Headless Chromium lets any page play sound, whatever the autoplay policy says: the context is
  // put back in the state a phone's browser leaves it in before the first touch, so the check
  // below sees the page's own resume at the first click.
  const audioBefore = await page.evaluate(async () => {
    const audio = Module.SDL2?.audioContext;
    if (audio) await audio.suspend();
    return audio?.state ?? 'none';
  });

  const start = await centreOf(page, 'StartButton');
  await page.mouse.click(start.x, start.y);
  const driving = await waitFor('the drive', async () => (await state(page))?.vehicle?.phase === 'drive', 30).catch(() => false);
  check(driving, 'a click on START starts the drive');
  const audioState = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
  const audioAfter = await waitFor('the sound to start', async () => ((await audioState()) === 'running' ? 'running' : null), 10)
    .catch(() => audioState());
  check(audioBefore === 'suspended' && audioAfter === 'running', 'sound plays after the first click', `audio ${audioBefore} before, ${audioAfter} after`);

  await page.keyboard.down('w');
  const won = await waitFor('the finish', async () => {
    const s = await state(page);
    return s && (s.isVictory || s.isDefeat) ? s : null;
  }, 180).catch(() => null);
  await page.keyboard.up('w');
  check(won && won.isVictory, 'holding the drive key wins level 1', won ? `x ${won.vehicle?.position?.[0]?.toFixed(1)} of ${won.vehicle?.finishX}` : 'no end');

  await waitFor('the victory screen', async () => (await state(page))?.screens?.shown === 'victory', 30).catch(() => false);
  const next = await centreOf(page, 'VictoryScreen/Card/ContinueButton').catch(() => null);
  if (next) await page.mouse.click(next.x, next.y);
  const onLevel2 = await waitFor('level 2', async () => {
    const s = await state(page);
    return s && levelOf(s) === 2 && s.screens?.shown === 'build' ? s : null;
  }, 30).catch(() => null);
  check(!!onLevel2, 'continue leads to level 2');
  await page.waitForTimeout(1000);  // the build screen rebuilds the saved vehicle in its first frames
  const before = savedGame(await state(page));
  // The store's write-back to IndexedDB is asynchronous: let it finish before the reload.
  await waitFor('the saves to be written back', () => page.evaluate(() => (Module.grSavesSynced || 0) > 0), 20).catch(() => false);
  await page.waitForTimeout(500);

  await page.reload();
  await waitFor('the game to start again', () => state(page), 90);
  const after = savedGame(await waitFor('the build screen again', async () => {
    const s = await state(page);
    return s?.screens?.shown === 'build' ? s : null;
  }, 30));
  check(before && after.level === before.level && after.coins === before.coins && after.parts === before.parts,
    'a reload keeps the level, the coins and the vehicle', `before ${JSON.stringify(before)}, after ${JSON.stringify(after)}`);
  check(errors.length === 0, 'no console error', errors.slice(0, 5).join(' | '));
  await context.close();
}

// Two fingers, as on a phone: the first one held on the track drives; a second finger that comes
// down and lifts again does not let go of the drive, and a tap with it on a button clicks it.
// Chromium compares each touchStart's points with the ones down: a new id comes down. A touchEnd
// lifts the points it lists (all of them when it lists none); a touchMove lifts nothing.
async function twoFingers(context, page) {
  const cdp = await context.newCDPSession(page);
  const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  const view = page.viewportSize();
  const drive = { x: view.width * 0.5, y: view.height * 0.6, id: 1 };
  const other = { x: view.width * 0.3, y: view.height * 0.7, id: 2 };
  // Counted in the game's frames, however slowly the machine runs them.
  const afterFrames = async (n) => {
    const from = (await state(page)).frame;
    return waitFor(`${n} frames`, async () => {
      const s = await state(page);
      return s && s.frame >= from + n ? s : null;
    }, 60);
  };
  // Let go of, the starting vehicle stops on this track within about 25 frames; driven, it keeps
  // going at about 5 m/s.
  const driven = async (what) => {
    const from = await state(page);
    const to = await afterFrames(40);
    const [x0, x1, v] = [from.vehicle.position[0], to.vehicle.position[0], to.vehicle.speed];
    return check(v > 2 && x1 > x0 + 1, `two fingers: ${what}`, `x ${x0.toFixed(2)} to ${x1.toFixed(2)}, speed ${v.toFixed(2)}`);
  };
  await touch('touchStart', [drive]);
  await driven('the first finger held drives');
  await touch('touchStart', [drive, other]);
  await afterFrames(3);
  await touch('touchEnd', [other]);
  await driven('a second finger down and up again does not stop the drive');
  const back = { ...(await centreOf(page, 'GameScreen/ReturnButton')), id: 3 };
  await touch('touchStart', [drive, back]);
  await afterFrames(3);
  await touch('touchEnd', [back]);
  const returned = await waitFor('the build screen', async () => (await state(page))?.screens?.shown === 'build', 10).catch(() => false);
  check(returned, 'two fingers: a tap with the second finger on a button clicks it while the first drives');
  await touch('touchEnd', []);
}

// A phone held both ways: the page fills the screen and START takes a tap.
async function phones(browser, url) {
  for (const [name, width, height] of [['landscape', 844, 390], ['portrait', 390, 844]]) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const errors = [];
    const page = await openPage(context, url, errors);
    await waitFor('the build screen', async () => (await state(page))?.screens?.shown === 'build', 30);
    await page.waitForTimeout(1000);
    const size = await page.evaluate(() => [Module.canvas.clientWidth, Module.canvas.clientHeight, Module.canvas.width, Module.canvas.height]);
    check(size[0] === width && size[1] === height && size[2] === width * 2 && size[3] === height * 2,
      `${name} phone: the canvas fills the page at the screen's pixel density`, size.join(' x '));
    const shot = await page.screenshot();
    const pic = picture(shot);
    check(pic.spread > 10 && pic.colours > 20, `${name} phone: the build screen draws`, `spread ${pic.spread.toFixed(1)}`);
    if (shotsDir) writeFileSync(join(shotsDir, `web-${name}.png`), shot);
    const start = await centreOf(page, 'StartButton');
    await page.touchscreen.tap(start.x, start.y);
    const driving = await waitFor('the drive', async () => (await state(page))?.vehicle?.phase === 'drive', 30).catch(() => false);
    check(driving, `${name} phone: a tap on START starts the drive`);
    if (driving && name === 'portrait') await twoFingers(context, page);
    check(errors.length === 0, `${name} phone: no console error`, errors.slice(0, 5).join(' | '));
    await context.close();
  }
}

const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/gridrig.html`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run', '--autoplay-policy=user-gesture-required'],
});
try {
  await play(browser, url);
  await phones(browser, url);
} catch (e) {
  check(false, 'the page test ran to the end', e.message);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
