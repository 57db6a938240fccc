// Chromium driven over its DevTools protocol on a pipe (--remote-debugging-pipe: commands in on fd 3, answers and
// events out on fd 4, each message a JSON text ended by a NUL). Only what the smoke test uses: pages, the viewport
// of a phone, page scripts, screenshots, touch, mouse and keys. No package to fetch: node and Debian's chromium.
import { spawn } from 'node:child_process';
import fs from 'node:fs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Connection {
  constructor(toBrowser, fromBrowser, timeoutMs) {
    this.toBrowser = toBrowser;
    this.timeoutMs = timeoutMs;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.closed = null;
    let buffered = '';
    fromBrowser.setEncoding('utf8');
    fromBrowser.on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    fromBrowser.on('close', () => this.fail(new Error('the browser closed its end of the protocol pipe')));
    // A browser that dies at its start resets the pipes: that is its exit, reported with its last words below,
    // not an error of ours.
    fromBrowser.on('error', (e) => this.fail(new Error(`the protocol pipe from the browser failed: ${e.message}`)));
    toBrowser.on('error', (e) => this.fail(new Error(`the protocol pipe to the browser failed: ${e.message}`)));
  }

  receive(m) {
    if (m.id !== undefined) {
      const p = this.pending.get(m.id);
      if (!p) return;
      this.pending.delete(m.id);
      clearTimeout(p.timer);
      if (m.error) p.reject(new Error(`${p.method}: ${m.error.message}${m.error.data ? ` (${m.error.data})` : ''}`));
      else p.resolve(m.result || {});
    } else {
      for (const l of [...this.listeners]) l(m);
    }
  }

  fail(e) {
    if (this.closed) return;
    this.closed = e;
    for (const p of this.pending.values()) { clearTimeout(p.timer); p.reject(e); }
    this.pending.clear();
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer from the browser in ${this.timeoutMs} ms`));
      }, this.timeoutMs);
      this.pending.set(id, { resolve, reject, timer, method });
      this.toBrowser.write(JSON.stringify(message) + '\0');
    });
  }

  // The next event of that name in that session, or an error after timeoutMs.
  once(method, sessionId, timeoutMs) {
    return new Promise((resolve, reject) => {
      const listener = (m) => {
        if (m.method === method && m.sessionId === sessionId) { done(); resolve(m.params); }
      };
      const timer = setTimeout(() => { done(); reject(new Error(`no ${method} in ${timeoutMs} ms`)); }, timeoutMs);
      const done = () => { clearTimeout(timer); this.listeners.delete(listener); };
      this.listeners.add(listener);
    });
  }
}

// Keys the smoke test presses, with the codes a keyboard sends for them.
const keys = { Escape: 27, Enter: 13, Space: 32, ArrowUp: 38, ArrowDown: 40, ArrowLeft: 37, ArrowRight: 39 };

class Page {
  constructor(connection, targetId, sessionId) {
    this.c = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.mousePos = { x: 0, y: 0 };
    this.mouseDown = false;
    const send = (m, p) => this.send(m, p);
    this.touchscreen = {
      touchStart: (x, y) => send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] }),
      touchMove: (x, y) => send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] }),
      touchEnd: () => send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
    };
    this.mouse = {
      move: async (x, y, options = {}) => {
        const steps = Math.max(1, options.steps || 1);
        const from = this.mousePos;
        for (let i = 1; i <= steps; i++) {
          const px = from.x + ((x - from.x) * i) / steps, py = from.y + ((y - from.y) * i) / steps;
          await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: px, y: py,
            button: this.mouseDown ? 'left' : 'none', buttons: this.mouseDown ? 1 : 0 });
        }
        this.mousePos = { x, y };
      },
      down: async () => {
        this.mouseDown = true;
        await send('Input.dispatchMouseEvent', { type: 'mousePressed', ...this.mousePos, button: 'left', buttons: 1, clickCount: 1 });
      },
      up: async () => {
        this.mouseDown = false;
        await send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...this.mousePos, button: 'left', buttons: 0, clickCount: 1 });
      },
    };
    const key = (type, name) => {
      if (!(name in keys)) throw new Error(`the smoke test's driver knows no key ${name}`);
      return send('Input.dispatchKeyEvent', { type, key: name === 'Space' ? ' ' : name, code: name,
        windowsVirtualKeyCode: keys[name], nativeVirtualKeyCode: keys[name] });
    };
    this.keyboard = { down: (name) => key('rawKeyDown', name), up: (name) => key('keyUp', name) };
  }

  send(method, params) { return this.c.send(method, params, this.sessionId); }

  // Uncaught errors of the page's scripts.
  on(event, handler) {
    if (event !== 'pageerror') throw new Error(`the smoke test's driver has no page event ${event}`);
    this.c.listeners.add((m) => {
      if (m.sessionId !== this.sessionId || m.method !== 'Runtime.exceptionThrown') return;
      const d = m.params.exceptionDetails;
      handler(new Error((d.exception && d.exception.description) || d.text));
    });
  }

  async setViewport({ width, height, deviceScaleFactor = 1, isMobile = false, hasTouch = false, isLandscape = false }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: isMobile,
      screenOrientation: isLandscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: hasTouch, maxTouchPoints: hasTouch ? 5 : 1 });
  }

  async loaded(action, timeout) {
    const load = this.c.once('Page.loadEventFired', this.sessionId, timeout);
    await action();
    await load;
  }
  async goto(url, { timeout = 30000 } = {}) {
    await this.loaded(async () => {
      const r = await this.send('Page.navigate', { url });
      if (r.errorText) throw new Error(`cannot open ${url}: ${r.errorText}`);
    }, timeout);
  }
  reload({ timeout = 30000 } = {}) { return this.loaded(() => this.send('Page.reload', {}), timeout); }

  // A function (called with the arguments) or an expression, run in the page; its value, promises awaited.
  async evaluate(fn, ...args) {
    const expression = typeof fn === 'function' ? `(${fn})(...${JSON.stringify(args)})` : String(fn);
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  // Polls until the function's value is true. A page that is loading again (its scripts gone for a moment) or a
  // script not there yet is waited out like a false value.
  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, arg = undefined) {
    const end = Date.now() + timeout;
    let lastError = null;
    for (;;) {
      try {
        const v = await this.evaluate(fn, arg);
        if (v) return v;
        lastError = null;
      } catch (e) {
        if (this.c.closed) throw e;
        lastError = e;
      }
      if (Date.now() > end) throw new Error(`waiting failed: ${timeout} ms exceeded${lastError ? ` (last: ${lastError.message})` : ''}`);
      await sleep(polling);
    }
  }

  async screenshot({ path } = {}) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(r.data, 'base64');
    if (path) fs.writeFileSync(path, png);
    return png;
  }

  close() { return this.c.send('Target.closeTarget', { targetId: this.targetId }); }
}

class Browser {
  constructor(proc, connection, stderrTail) {
    this.proc = proc;
    this.c = connection;
    this.stderrTail = stderrTail;
  }

  async newPage() {
    const { targetId } = await this.c.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.c.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.c, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    const exited = new Promise((r) => (this.proc.exitCode !== null ? r() : this.proc.once('exit', r)));
    await this.c.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
  }
}

// Starts chromium with the given arguments and the protocol on the pipe; waits for it to answer.
export async function launch({ executablePath, args = [], protocolTimeout = 180000 }) {
  const proc = spawn(executablePath, [...args, '--remote-debugging-pipe', 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  const tail = [];
  proc.stderr.setEncoding('utf8');
  proc.stderr.on('data', (t) => { tail.push(...t.split('\n').filter(Boolean)); tail.splice(0, Math.max(0, tail.length - 20)); });
  const connection = new Connection(proc.stdio[3], proc.stdio[4], protocolTimeout);
  proc.on('exit', (code, signal) => connection.fail(new Error(`the browser ended (${signal || `status ${code}`}); its last words:\n${tail.join('\n')}`)));
  let spawnError = null;
  proc.on('error', (e) => { spawnError = e; connection.fail(e); });
  const ended = new Promise((r) => proc.once('close', (code, signal) => r(signal || `status ${code}`)));
  try {
    await connection.send('Browser.getVersion');
  } catch (e) {
    // Whatever broke first (often the pipe), the browser's own last words say why it did not start.
    const how = await Promise.race([ended, sleep(3000).then(() => null)]);
    if (spawnError) throw spawnError;
    if (how === null) proc.kill('SIGKILL');
    throw how === null ? e : new Error(`the browser ended at its start (${how}); its last words:\n${tail.join('\n')}`);
  }
  return new Browser(proc, connection, tail);
}
