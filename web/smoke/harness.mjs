// What the smoke test and the page's bench share: Chromium found and started headless on its CPU rasteriser, the
// site served on a loopback port, and the download's size.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch } from './cdp.mjs';

export function findChromium() {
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
export function serve(root) {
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

// Every file of the site, as it is and gzipped (what a server that compresses sends).
export function downloadSize(site) {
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

// Headless Chromium on a profile of its own (a first visit each time); the caller closes the browser and removes
// the profile.
export async function startChromium(chromium, protocolTimeout) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'reefdive-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-default-apps', '--disable-breakpad', '--disable-crash-reporter',
    '--password-store=basic', '--use-mock-keychain', '--hide-scrollbars', '--force-color-profile=srgb', '--mute-audio',
    // A page in the background of a headless browser keeps its full frame rate; a small /dev/shm (containers) is
    // not used for shared memory.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', '--disable-dev-shm-usage',
    '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium will not start as root with its sandbox; users are not root, so only then, or when asked for by name
  // (a container that allows no user namespaces has no sandbox to give; the page is our own, on loopback).
  const noSandbox = process.getuid?.() === 0 || process.env.REEFDIVE_CHROMIUM_NO_SANDBOX === '1';
  if (noSandbox) args.push('--no-sandbox');
  try {
    return { browser: await launch({ executablePath: chromium, args, protocolTimeout }), profile };
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    const hint = !noSandbox && /sandbox/i.test(e.message)
      ? '\n  Chromium could not start its sandbox here (a container without user namespaces?). Run the tests as root,' +
        ' allow user namespaces, or set REEFDIVE_CHROMIUM_NO_SANDBOX=1 to start it without one for this loopback page.'
      : '';
    throw new Error(`cannot start ${chromium}: ${e.message}${hint}`);
  }
}

// What the game says of a scene object (app/web_api.cpp through the page's window.reefdive.query).
export const query = (page, name) => page.evaluate((n) => window.reefdive.query(n), name);

// Buttons slide into place: wait until one is on the screen and has kept its place for ten of the game's frames
// (not wall time: the CPU rasteriser may draw only a few frames a second), then give its centre. On the screen
// matters: a button waits out its delay parked off the edge, as still as a settled one, and at a good frame rate
// ten frames pass well inside that delay.
export async function settled(page, name, timeout) {
  const end = Date.now() + timeout;
  const [width, height] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  let since = null;
  while (Date.now() < end) {
    const q = await query(page, name);
    if (!q || !q.active || q.pageX === undefined || q.pageX < 0 || q.pageX > width || q.pageY < 0 || q.pageY > height) {
      since = null;
    } else if (!since || Math.abs(q.pageX - since.pageX) > 0.5 || Math.abs(q.pageY - since.pageY) > 0.5) {
      since = q;
    } else if (q.frame >= since.frame + 10) {
      return q;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${name} never settled on the screen (last seen: ${JSON.stringify(await query(page, name))})`);
}
