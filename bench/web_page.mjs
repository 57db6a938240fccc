// The browser build's figures: the download (each file as it is and gzipped), the time from the page's start to
// the game's first menu frame, and the frame rate in the menu and in level1's dive, in headless Chromium on its CPU
// rasteriser (a floor, not a phone's figure), a landscape phone's page (844x390 CSS px at a pixel ratio of 2).
// Each load is a first visit (a new browser profile); the figures are medians over the loads, with their range.
//
// usage: node bench/web_page.mjs [SITE_DIR]   (default build/web/site; REEFDIVE_BENCH_LOADS loads, default 3;
//        REEFDIVE_BENCH_SECONDS counted per frame rate, default 10; chromium from $REEFDIVE_CHROMIUM or PATH)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { downloadSize, findChromium, query, serve, settled, startChromium } from '../web/smoke/harness.mjs';

const site = path.resolve(process.argv[2] || 'build/web/site');
const loads = Math.max(1, Number(process.env.REEFDIVE_BENCH_LOADS || 3));
const seconds = Math.max(1, Number(process.env.REEFDIVE_BENCH_SECONDS || 10));
const timeout = 180000;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const range = (xs) => `${Math.min(...xs)}-${Math.max(...xs)}`;
const load = () => os.loadavg()[0].toFixed(1);

async function waitFrames(page, n) {
  const f = (await query(page, '')).frame;
  await page.waitForFunction((g) => window.reefdive.query('').frame >= g, { timeout, polling: 50 }, f + n);
}
// A finger held for two of the game's frames, as the smoke test's.
async function tap(page, q) {
  await page.touchscreen.touchStart(q.pageX, q.pageY);
  await waitFrames(page, 2);
  await page.touchscreen.touchEnd();
}
// The game's frames over a stretch of wall time.
async function frameRate(page) {
  const a = await query(page, ''), t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await query(page, '');
  return Math.round(((b.frame - a.frame) / ((Date.now() - t0) / 1000)) * 10) / 10;
}
const onScreen = `(() => { const q = window.reefdive.query('Canvas/Dialog');
  return !!q && q.active && q.pageX >= 0 && q.pageX <= innerWidth && q.pageY >= 0 && q.pageY <= innerHeight; })()`;

async function oneLoad(chromium, url) {
  const { browser, profile } = await startChromium(chromium, timeout * 2);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
    await page.goto(url, { timeout });
    await page.waitForFunction(() => window.reefdive && window.reefdive.firstFrameMs !== null, { timeout, polling: 20 });
    const first = await page.evaluate(() => window.reefdive.firstFrameMs);
    await settled(page, 'Site1', timeout);
    const menuFps = await frameRate(page);
    await tap(page, await settled(page, 'Site1', timeout));
    await page.waitForFunction(() => window.reefdive.query('').scene === 'level1', { timeout });
    // A first visit: the tutorial card comes up over the dive; closed, and the clock running (the jump is over).
    await page.waitForFunction(onScreen, { timeout });
    await tap(page, await settled(page, 'Canvas/Dialog/Ok', timeout));
    await page.waitForFunction(`!${onScreen}`, { timeout });
    await page.waitForFunction(() => { const t = window.reefdive.query('Canvas/Hud/Time'); return t && t.text; }, { timeout });
    const diveFps = await frameRate(page);
    return { first, menuFps, diveFps };
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, 'reefdive.wasm'))) throw new Error(`no browser build in ${site} (make web)`);
  const chromium = findChromium();
  if (!chromium) throw new Error('no chromium on PATH (install Debian\'s chromium, or set REEFDIVE_CHROMIUM)');
  const d = downloadSize(site);
  const mb = (n) => (n / 1e6).toFixed(2);
  console.log(`download: ${mb(d.gzipped)} MB gzipped in all (${mb(d.bytes)} MB as is)`);
  const kb = (n) => (n / 1e3).toFixed(1);
  for (const [f, s] of Object.entries(d.files)) console.log(`  ${f}: ${kb(s.bytes)} KB, ${kb(s.gzipped)} KB gzipped`);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const loadBefore = load();
  const runs = [];
  try {
    for (let i = 0; i < loads; i++) runs.push(await oneLoad(chromium, url));
  } finally {
    server.close();
  }
  const firsts = runs.map((r) => r.first), menus = runs.map((r) => r.menuFps), dives = runs.map((r) => r.diveFps);
  console.log(`first menu frame: ${median(firsts)} ms median (${range(firsts)} over ${loads} loads)`);
  console.log(`menu: ${median(menus)} fps median (${range(menus)}), level1's dive: ${median(dives)} fps median (${range(dives)}),` +
    ` ${seconds} s counted each`);
  console.log(`machine load ${loadBefore} before, ${load()} after (${os.cpus().length} cores)`);
}

main().catch((e) => {
  console.log(`web_page: ${e && e.message ? e.message : e}`);
  process.exit(1);
});
