// The browser build in headless Chromium, driven like a player on a phone: the menu draws (a picture that is not
// flat), the settings survive a reload, a tap on the first site reaches level1's dive screen, Escape and the menu
// button bring the in-dive menu. Prints the figures it saw (download size, time to the first menu frame, frame
// rate) as one JSON line and ends with "N passed, N failed".
//
// usage: node smoke.mjs SITE_DIR [OUT_DIR]   (chromium from $REEFDIVE_CHROMIUM or PATH)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const site = path.resolve(process.argv[2] || 'build/web/site');
const out = path.resolve(process.argv[3] || path.join(site, '..', 'smoke'));
fs.mkdirSync(out, { recursive: true });
const stepTimeout = Number(process.env.REEFDIVE_SMOKE_TIMEOUT_MS || 180000);

function findChromium() {
  if (process.env.REEFDIVE_CHROMIUM) return process.env.REEFDIVE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
    }
  }
  return null;
}

// A static server for the site folder on a loopback port, nothing outside the folder.
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.css': 'text/css', '.png': 'image/png' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.normalize(path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname)));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end('not found'); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const results = [];
const figures = {};
async function check(name, fn) {
  const began = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`[ PASS ] ${name} (${Date.now() - began} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`[ FAIL ] ${name}: ${e && e.message ? e.message : e}`);
    throw e;
  }
}

async function waitFor(page, what, fn, arg, timeout = stepTimeout) {
  try {
    return await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
  } catch (e) {
    const log = await page.evaluate(() => (window.reefdive ? window.reefdive.log.slice(-15).join('\n') : '')).catch(() => '');
    const shot = path.join(out, 'failure.png');
    await page.screenshot({ path: shot }).catch(() => {});
    throw new Error(`timed out waiting for ${what} (the page as it was: ${shot})\n  last lines of the game:\n${log}`);
  }
}
const query = (page, name) => page.evaluate((n) => window.reefdive.query(n), name);
// A finger or a key held for two of the game's frames, as a player's is: a press and a release inside one frame
// would both land before the game looks (the CPU rasteriser can be slow).
async function heldFor2Frames(page) {
  const start = (await query(page, '')).frame;
  await waitFor(page, 'two frames', (f) => window.reefdive.query('').frame >= f + 2, start, 60000);
}
async function tap(page, q) {
  await page.touchscreen.touchStart(q.pageX, q.pageY);
  await heldFor2Frames(page);
  await page.touchscreen.touchEnd();
}
async function key(page, name) {
  await page.keyboard.down(name);
  await heldFor2Frames(page);
  await page.keyboard.up(name);
}
// Buttons slide into place: wait until one has kept its place for ten of the game's frames (not wall time: the
// CPU rasteriser may draw only a few frames a second), then give its centre.
async function settled(page, name, timeout = stepTimeout) {
  const end = Date.now() + timeout;
  let since = null;
  while (Date.now() < end) {
    const q = await query(page, name);
    if (!q || !q.active || q.pageX === undefined) {
      since = null;
    } else if (!since || Math.abs(q.pageX - since.pageX) > 0.5 || Math.abs(q.pageY - since.pageY) > 0.5) {
      since = q;
    } else if (q.frame >= since.frame + 10) {
      return q;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${name} never settled on the screen`);
}
const shown = (name) => `(() => { const q = window.reefdive && window.reefdive.query(${JSON.stringify(name)}); return q && q.active; })()`;

// The picture has something on it: many colours and real contrast, not one flat fill.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
      const l = 0.2126 * d[i] + 0.7152 * d[i + 1] + 0.0722 * d[i + 2];
      sum += l; sum2 += l * l; n++;
    }
    const mean = sum / n;
    return { colours: colours.size, mean, deviation: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
  }, Buffer.from(png).toString('base64'));
}

function downloadSize() {
  const files = {};
  let total = 0, gz = 0;
  for (const f of fs.readdirSync(site)) {
    const p = path.join(site, f);
    if (!fs.statSync(p).isFile()) continue;
    const raw = fs.readFileSync(p);
    const z = zlib.gzipSync(raw, { level: 9 }).length;
    files[f] = { bytes: raw.length, gzipped: z };
    total += raw.length; gz += z;
  }
  return { files, bytes: total, gzipped: gz };
}

async function main() {
  const chromium = findChromium();
  if (!chromium) throw new Error('no chromium on PATH (install Debian\'s chromium, or set REEFDIVE_CHROMIUM)');
  figures.download = downloadSize();
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'reefdive-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium will not start as root with its sandbox; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
    ignoreDefaultArgs: ['--enable-automation'], protocolTimeout: stepTimeout * 2 });
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    // A phone held sideways: touch, a pixel ratio of 2.
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });

    await check('the menu draws a picture', async () => {
      const began = Date.now();
      await page.goto(url, { waitUntil: 'load', timeout: stepTimeout });
      await waitFor(page, 'the first frame', () => window.reefdive && window.reefdive.firstFrameMs !== null);
      await waitFor(page, 'the menu\'s first site button', shown('Site1'));
      figures.firstMenuFrameMs = await page.evaluate(() => window.reefdive.firstFrameMs);
      figures.firstMenuFrameWallMs = Date.now() - began;
      await settled(page, 'Site1');  // the buttons have slid in and the fade is over
      const png = await page.screenshot({ path: path.join(out, 'menu-landscape.png') });
      const s = await pictureStats(page, png);
      figures.menuPicture = s;
      if (s.colours < 24 || s.deviation < 6) throw new Error(`the menu looks flat: ${JSON.stringify(s)}`);
    });

    await check('the settings survive a reload', async () => {
      const read = () => page.evaluate(() => {
        try { return new TextDecoder().decode(Module.FS.readFile('/persist/reefdive/settings.json')); } catch { return null; }
      });
      const before = await read();
      await page.evaluate(() => { window.reefdiveStored = false; Module.onSettingsStored = (ok) => { window.reefdiveStored = ok; }; });
      const q = await settled(page, 'SoundButton');
      await tap(page, q);
      await waitFor(page, 'the settings to be stored in the browser', () => window.reefdiveStored === true, undefined, 20000);
      const after = await read();
      if (!after || after === before) throw new Error(`the sound switch changed no stored setting (${before} -> ${after})`);
      await page.reload({ waitUntil: 'load', timeout: stepTimeout });
      await waitFor(page, 'the menu after the reload', shown('Site1'));
      const reloaded = await read();
      if (reloaded !== after) throw new Error(`after the reload the settings were ${reloaded}, not ${after}`);
      figures.settings = JSON.parse(after);
      // And back, so the dive below has its sound.
      await page.evaluate(() => { window.reefdiveStored = false; Module.onSettingsStored = (ok) => { window.reefdiveStored = ok; }; });
      await tap(page, await settled(page, 'SoundButton'));
      await waitFor(page, 'the settings to be stored again', () => window.reefdiveStored === true, undefined, 20000);
    });

    await check('a tap on the first site reaches level1\'s dive screen', async () => {
      const q = await settled(page, 'Site1');
      await tap(page, q);
      await waitFor(page, 'level1', () => window.reefdive.query('').scene === 'level1');
      await waitFor(page, 'the dive screen\'s menu button', shown('MenuButton'));
      // Sound: the page's taps have let the audio context run.
      const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      figures.audioContext = audio;
      if (audio !== 'running') throw new Error(`the sound is not on after the taps (audio context: ${audio})`);
      // The frame rate in the dive: a CPU rasteriser, so a floor, not a phone's figure.
      const a = await query(page, ''), t0 = Date.now();
      await new Promise((r) => setTimeout(r, 5000));
      const b = await query(page, '');
      figures.diveFps = Math.round(((b.frame - a.frame) / ((Date.now() - t0) / 1000)) * 10) / 10;
      await page.screenshot({ path: path.join(out, 'dive-landscape.png') });
    });

    await check('Escape and the menu button bring the in-dive menu', async () => {
      await key(page, 'Escape');
      await waitFor(page, 'the in-dive menu after Escape', shown('DiveMenu'), undefined, 20000);
      await page.screenshot({ path: path.join(out, 'dive-menu-landscape.png') });
      await key(page, 'Escape');
      await waitFor(page, 'the in-dive menu to close', `!${shown('DiveMenu')}`, undefined, 20000);
      const m = await settled(page, 'MenuButton');
      await tap(page, m);
      await waitFor(page, 'the in-dive menu after a tap on the menu button', shown('DiveMenu'), undefined, 20000);
    });

    await check('the page held upright', async () => {
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false });
      await waitFor(page, 'the canvas to follow the new size', () => {
        const c = document.getElementById('canvas');
        return c.width > 0 && c.width < c.height;
      }, undefined, 20000);
      await new Promise((r) => setTimeout(r, 1000));
      const png = await page.screenshot({ path: path.join(out, 'dive-menu-portrait.png') });
      const s = await pictureStats(page, png);
      if (s.colours < 24) throw new Error(`the upright picture looks flat: ${JSON.stringify(s)}`);
    });

    const errors = await page.evaluate(() => window.reefdive.errors);
    if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
  } catch {
    failed = true;
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(JSON.stringify({ smoke: figures }));
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log(`smoke: ${e && e.message ? e.message : e}`);
  console.log(`0 passed, 1 failed`);
  process.exit(1);
});
