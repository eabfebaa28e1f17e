// Headless Chromium driven over the DevTools protocol, for the browser test and the benchmark:
// a phone-sized tab, touch input, screenshots, and the
// page's automation interface (window.beeline: command, dump, object).

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import CDP from 'chrome-remote-interface';

export { serve } from '../../tools/serve_page.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Starts Chromium headless with a profile of its own; resolves to a Browser.
export async function launch({ width = 540, height = 960, scale = 1 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'beeline-chromium-'));
  const child = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--no-first-run', '--no-default-browser-check', '--mute-audio',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--window-size=${width},${height}`, `--user-data-dir=${profile}`, '--remote-debugging-port=0',
    'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  const portFile = join(profile, 'DevToolsActivePort');
  for (let i = 0; i < 200 && !existsSync(portFile); ++i) await sleep(50);
  if (!existsSync(portFile)) {
    child.kill('SIGKILL');
    throw new Error('chromium did not start: ' + errors.slice(-2000));
  }
  await sleep(100);
  const port = Number(readFileSync(portFile, 'utf8').split('\n')[0]);
  const browser = new Browser(child, profile, port, { width, height, scale });
  await browser.open();
  return browser;
}

export class Browser {
  constructor(child, profile, port, screen) {
    this.child = child;
    this.profile = profile;
    this.port = port;
    this.screen = screen;
    this.console = [];
  }

  async open() {
    const target = (await CDP.List({ port: this.port })).find((t) => t.type === 'page');
    this.client = await CDP({ port: this.port, target });
    const { Page, Runtime, Emulation, Network } = this.client;
    await Promise.all([Page.enable(), Runtime.enable(), Network.enable()]);
    Runtime.consoleAPICalled(({ type, args }) => {
      this.console.push({ type, text: args.map((a) => a.value ?? a.description ?? '').join(' ') });
    });
    Runtime.exceptionThrown(({ exceptionDetails }) => {
      this.console.push({ type: 'exception', text: exceptionDetails.exception?.description ?? exceptionDetails.text });
    });
    await this.emulatePhone(this.screen);
  }

  // A phone held upright: this CSS size and pixel ratio, touch as its pointer.
  async emulatePhone({ width, height, scale }) {
    const { Emulation } = this.client;
    this.screen = { width, height, scale };
    await Emulation.setDeviceMetricsOverride({
      width, height, deviceScaleFactor: scale, mobile: true,
      screenOrientation: { type: 'portraitPrimary', angle: 0 },
    });
    await Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  }

  async goto(url) {
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.navigate({ url });
    await loaded;
  }

  async reload() {
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.reload({ ignoreCache: false });
    await loaded;
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.client.Runtime.evaluate({
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls `expression` until it gives a true value; that value, or an error after `seconds`.
  async until(expression, seconds, what = expression) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      let value;
      try {
        value = await this.evaluate(expression);
      } catch (e) {
        value = undefined;
      }
      if (value) return value;
      if (Date.now() > end) {
        throw new Error(`timed out after ${seconds} s waiting for ${what}\n` + this.consoleText(-30));
      }
      await sleep(50);
    }
  }

  // The game's state dump, through the page's automation interface.
  dump() {
    return this.evaluate('window.beeline ? window.beeline.dump() : null');
  }

  command(line) {
    return this.evaluate(`window.beeline.command(${JSON.stringify(line)})`);
  }

  object(name) {
    return this.evaluate(`window.beeline.object(${JSON.stringify(name)})`);
  }

  // Touches at CSS pixel (x, y) from the top-left of the page.
  async touch(type, points) {
    await this.client.Input.dispatchTouchEvent({
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  // A finger put down at `from`, moved to `to` in `steps` over `ms`, held there `holdMs`, lifted.
  async drag(from, to, { steps = 12, ms = 400, holdMs = 300 } = {}) {
    await this.touch('touchStart', [from]);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await sleep(ms / steps);
      await this.touch('touchMove', [[from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]);
    }
    await sleep(holdMs);
    await this.touch('touchEnd', []);
  }

  // A PNG of the page as shown (the canvas included).
  async screenshot() {
    const { data } = await this.client.Page.captureScreenshot({ format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async offline(enabled) {
    await this.client.Network.emulateNetworkConditions({
      offline: enabled, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
    });
  }

  consoleText(last = 0) {
    return this.console.slice(last).map((m) => `[${m.type}] ${m.text}`).join('\n');
  }

  async close() {
    try {
      await this.client.close();
    } catch (e) {
      // already gone
    }
    this.child.kill('SIGKILL');
    await new Promise((done) => (this.child.exitCode !== null ? done() : this.child.once('exit', done)));
    rmSync(this.profile, { recursive: true, force: true });
  }
}
