// The browser build in headless Chromium, driven like a player on a phone: the menu draws (a picture that is not
// flat), the settings survive a reload, whole dives played by touch (ended by the clock, and upright from the
// in-dive menu) and with the mouse in a new page that remembers the first one's settings. Prints the figures it
// saw (download size, time to the first menu frame, frame rate) as one JSON line and ends with "N passed, N failed".
// bench/web_page.mjs takes those figures with more samples.
//
// usage: node smoke.mjs SITE_DIR [OUT_DIR]   (chromium from $REEFDIVE_CHROMIUM or PATH)
import fs from 'node:fs';
import path from 'node:path';
import { downloadSize, findChromium, query, serve, settled as settledOnScreen, startChromium } from './harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const out = path.resolve(process.argv[3] || path.join(site, '..', 'smoke'));
fs.mkdirSync(out, { recursive: true });
const stepTimeout = Number(process.env.REEFDIVE_SMOKE_TIMEOUT_MS || 180000);
const settled = (page, name, timeout = stepTimeout) => settledOnScreen(page, name, timeout);
const diveSeconds = 12;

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
// A finger or the mouse, each pressed for two of the game's frames as a player's would be.
function touchPointer(page) {
  return {
    kind: 'touch',
    down: (x, y) => page.touchscreen.touchStart(x, y),
    move: (x, y) => page.touchscreen.touchMove(x, y),
    up: () => page.touchscreen.touchEnd(),
    click: (q) => tap(page, q),
    page,
  };
}
function mousePointer(page) {
  const p = {
    kind: 'mouse',
    down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
    move: (x, y) => page.mouse.move(x, y, { steps: 4 }),
    up: () => page.mouse.up(),
    page,
  };
  p.click = async (q) => { await p.down(q.pageX, q.pageY); await heldFor2Frames(page); await p.up(); };
  return p;
}

const horizontal = (a, b) => Math.hypot(b[0] - a[0], b[2] - a[2]);
// Once the dive's clock runs (the jump is over), the swim stick pushed forward for a few game seconds: its handle
// follows the pointer and the diver swims off.
async function swim(page, pointer, shot) {
  await waitFor(page, 'the dive clock to start', () => {
    const t = window.reefdive.query('Canvas/Hud/Time');
    return t && t.text;
  });
  const stick = await settled(page, 'Canvas/LeftStick');
  const rest = await query(page, 'Canvas/LeftStick/Handle');
  const before = await query(page, 'Diver');
  await pointer.down(stick.pageX, stick.pageY);
  await pointer.move(stick.pageX, stick.pageY - 40);
  const start = before.frame;
  await waitFor(page, 'thirty frames of swimming', (f) => window.reefdive.query('').frame >= f + 30, start, stepTimeout);
  const held = await query(page, 'Canvas/LeftStick/Handle');
  const after = await query(page, 'Diver');
  await page.screenshot({ path: path.join(out, shot) });
  await pointer.up();
  const handleMoved = Math.hypot(held.pageX - rest.pageX, held.pageY - rest.pageY);
  const swum = horizontal(before.position, after.position);
  const result = { handleMovedPx: Math.round(handleMoved), swumM: Math.round(swum * 100) / 100, frames: after.frame - start };
  if (handleMoved < 20 || held.pageY >= rest.pageY) throw new Error(`the stick's handle did not follow the ${pointer.kind} (${JSON.stringify(result)})`);
  if (swum < 1) throw new Error(`the diver did not swim off with the stick pushed by ${pointer.kind} (${JSON.stringify(result)})`);
  return result;
}

// The clock runs out: the time-out question, its first button, and back at the menu.
async function endByTimeOut(page, pointer, shot) {
  // The question holds the clock at its last second.
  await waitFor(page, 'the time-out question',
    `${onScreen('Canvas/Dialog')} && /^00:0[01]$/.test(window.reefdive.query('Canvas/Hud/Time').text || '')`);
  const ok = await settled(page, 'Canvas/Dialog/Ok');
  await page.screenshot({ path: path.join(out, shot) });
  await pointer.click(ok);
  await backAtMenu(page, pointer, 'the time-out');
}

// Back at the menu after a dive, where the game may ask for a rating: "Later" (its store link has no place here).
async function backAtMenu(page, pointer, after) {
  await waitFor(page, `the menu after ${after}`, () => window.reefdive.query('').scene === 'menu');
  await settled(page, 'Site1');
  if (await page.evaluate(onScreen('Canvas/Dialog'))) {
    const later = await settled(page, 'Canvas/Dialog/Cancel');
    await page.screenshot({ path: path.join(out, `menu-question-${pointer.kind}.png`) });
    await pointer.click(later);
    await waitFor(page, 'the menu\'s question to close', `!${onScreen('Canvas/Dialog')}`, undefined, 20000);
  }
}
const shown = (name) => `(() => { const q = window.reefdive && window.reefdive.query(${JSON.stringify(name)}); return q && q.active; })()`;
// The message box slides off the screen when closed rather than going away: shown means active and on the screen.
const onScreen = (name) => `(() => {
  const q = window.reefdive && window.reefdive.query(${JSON.stringify(name)});
  return !!q && q.active && q.pageX >= 0 && q.pageX <= window.innerWidth && q.pageY >= 0 && q.pageY <= window.innerHeight;
})()`;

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

async function main() {
  const chromium = findChromium();
  if (!chromium) throw new Error('no chromium on PATH (install Debian\'s chromium, or set REEFDIVE_CHROMIUM)');
  figures.download = downloadSize(site);
  const server = await serve(site);
  // Dives of a few seconds, so the smoke test sees them end by the clock.
  const url = `http://127.0.0.1:${server.address().port}/?dive-time=${diveSeconds}`;
  const { browser, profile } = await startChromium(chromium, stepTimeout * 2);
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

    await check('a whole dive by touch: level1, its tutorial, the in-dive menu, the swim stick, the time-out', async () => {
      await tap(page, await settled(page, 'Site1'));
      await waitFor(page, 'level1', () => window.reefdive.query('').scene === 'level1');
      await waitFor(page, 'the dive screen\'s menu button', shown('MenuButton'));
      // Sound: the page's taps have let the audio context run.
      const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      figures.audioContext = audio;
      if (audio !== 'running') throw new Error(`the sound is not on after the taps (audio context: ${audio})`);
      // A first dive opens with the tutorial card; its button closes it.
      await waitFor(page, 'the tutorial card of a first dive', onScreen('Canvas/Dialog'), undefined, 20000);
      await page.screenshot({ path: path.join(out, 'dive-tutorial-landscape.png') });
      await tap(page, await settled(page, 'Canvas/Dialog/Ok'));
      await waitFor(page, 'the tutorial card to close', `!${onScreen('Canvas/Dialog')}`, undefined, 20000);
      // The frame rate in the dive: a CPU rasteriser, so a floor, not a phone's figure.
      const a = await query(page, ''), t0 = Date.now();
      await new Promise((r) => setTimeout(r, 5000));
      const b = await query(page, '');
      figures.diveFps = Math.round(((b.frame - a.frame) / ((Date.now() - t0) / 1000)) * 10) / 10;
      await page.screenshot({ path: path.join(out, 'dive-landscape.png') });

      await key(page, 'Escape');
      await waitFor(page, 'the in-dive menu after Escape', shown('DiveMenu'), undefined, 20000);
      await page.screenshot({ path: path.join(out, 'dive-menu-landscape.png') });
      await key(page, 'Escape');
      await waitFor(page, 'the in-dive menu to close', `!${shown('DiveMenu')}`, undefined, 20000);
      await tap(page, await settled(page, 'MenuButton'));
      await waitFor(page, 'the in-dive menu after a tap on the menu button', shown('DiveMenu'), undefined, 20000);
      await tap(page, await settled(page, 'Canvas/DiveMenu/Close'));
      await waitFor(page, 'the in-dive menu to close after its close button', `!${shown('DiveMenu')}`, undefined, 20000);

      figures.touchSwim = await swim(page, touchPointer(page), 'dive-swim-landscape.png');
      await endByTimeOut(page, touchPointer(page), 'dive-timeout-landscape.png');
    });

    await check('the page held upright: the menu and a dive laid out for a tall screen, the dive ended from its menu', async () => {
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false });
      await waitFor(page, 'the canvas to follow the new size', () => {
        const c = document.getElementById('canvas');
        return c.width > 0 && c.width < c.height;
      }, undefined, 20000);
      const site = await settled(page, 'Site1');
      const png = await page.screenshot({ path: path.join(out, 'menu-portrait.png') });
      const s = await pictureStats(page, png);
      if (s.colours < 24 || s.deviation < 6) throw new Error(`the upright menu looks flat: ${JSON.stringify(s)}`);
      await tap(page, site);
      await waitFor(page, 'level1', () => window.reefdive.query('').scene === 'level1');
      await settled(page, 'MenuButton');
      await page.screenshot({ path: path.join(out, 'dive-portrait.png') });
      await tap(page, await settled(page, 'MenuButton'));
      await waitFor(page, 'the in-dive menu', shown('DiveMenu'), undefined, 20000);
      const end = await settled(page, 'Canvas/DiveMenu/End');
      await page.screenshot({ path: path.join(out, 'dive-menu-portrait.png') });
      await tap(page, end);
      await waitFor(page, 'the question whether to end the dive', onScreen('Canvas/Dialog'), undefined, 20000);
      await tap(page, await settled(page, 'Canvas/Dialog/Ok'));
      await backAtMenu(page, touchPointer(page), 'the dive ended from its menu');
    });
    const errors = await page.evaluate(() => window.reefdive.errors);
    if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
    await page.close();

    await check('a whole dive with the mouse: a new page keeps the settings, level2, the swim stick, the time-out', async () => {
      const desk = await browser.newPage();
      desk.on('pageerror', (e) => console.log(`page error: ${e.message}`));
      await desk.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: false, hasTouch: false });
      await desk.goto(url, { waitUntil: 'load', timeout: stepTimeout });
      await waitFor(desk, 'the menu', shown('Site2'));
      const mouse = mousePointer(desk);
      await mouse.click(await settled(desk, 'Site2'));
      await waitFor(desk, 'level2', () => window.reefdive.query('').scene === 'level2');
      await waitFor(desk, 'the dive screen\'s menu button', shown('MenuButton'));
      // The tutorial was seen in the first dive and that was stored: no card this time.
      const start = (await query(desk, '')).frame;
      await waitFor(desk, 'ten frames of the dive', (f) => window.reefdive.query('').frame >= f + 10, start, 60000);
      if (await desk.evaluate(onScreen('Canvas/Dialog'))) throw new Error('the tutorial card came back in a later dive: the setting was not kept');
      figures.mouseSwim = await swim(desk, mouse, 'dive-mouse-landscape.png');
      await endByTimeOut(desk, mouse, 'dive-mouse-timeout-landscape.png');
      const errors = await desk.evaluate(() => window.reefdive.errors);
      if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
    });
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
