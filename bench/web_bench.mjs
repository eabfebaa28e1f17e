// Figures of the browser page at 540 x 960 in headless Chromium (software WebGL here, so a phone's
// GPU does better): frames per second in the heaviest level, the time to the first interactive
// menu frame, and how much a phone downloads. A benchmark, not a test: it prints, it does not judge.
//
//   node bench/web_bench.mjs [PAGE_FOLDER]      (default build/web/page; bench/web_bench.sh builds it)
//
// Every level of the catalogue is played for `SECONDS` with the autopilot flying; to reach a
// level without playing the ones before it, the page starts with a catalogue of that level alone
// (written into the game's files before main() runs). Frames per second are the frames the game
// ran over the wall-clock time, game logic and drawing together, measured in the page.

import { readFileSync, readdirSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch } from '../tests/web/browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const page = resolve(process.argv[2] || join(root, 'build/web/page'));
const SECONDS = 6;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const catalogue = JSON.parse(readFileSync(join(root, 'assets/data/levels.json'), 'utf8'));
const levels = catalogue.root.components[0].Levels;

// When the menu is first interactive: milliseconds from the start of the navigation.
const menuAt = `(() => { const d = window.beeline && window.beeline.dump();
  return d && d.state === 'MenuState' ? performance.now() : 0; })()`;

async function timeToMenu(browser, url) {
  await browser.client.Page.navigate({ url });
  for (let i = 0; i < 9000; ++i) {
    const at = await browser.evaluate(menuAt).catch(() => 0);
    if (at) return at;
    await sleep(10);
  }
  throw new Error('the menu did not appear');
}

async function levelFps(browser, url, index) {
  const only = structuredClone(catalogue);
  only.root.components[0].Levels = [levels[index]];
  const { identifier } = await browser.client.Page.addScriptToEvaluateOnNewDocument({
    source: `window.beelineBeforeStart = (FS) => FS.writeFile('/assets/data/levels.json', ${JSON.stringify(JSON.stringify(only))});`,
  });
  try {
    await browser.goto(url);
    await browser.until(`window.beeline && window.beeline.dump() && window.beeline.dump().state === 'MenuState'`, 90, 'the menu');
    await browser.tap(270, 480);
    await browser.command('autopilot on');
    await sleep(1000);  // past the launch
    const measure = `(() => ({ frame: window.beeline.dump().frame, at: performance.now() }))()`;
    const start = await browser.evaluate(measure);
    await sleep(SECONDS * 1000);
    const end = await browser.evaluate(measure);
    return ((end.frame - start.frame) * 1000) / (end.at - start.at);
  } finally {
    await browser.client.Page.removeScriptToEvaluateOnNewDocument({ identifier });
  }
}

function downloadSizes() {
  const sizes = [];
  for (const name of readdirSync(page).sort()) {
    const bytes = readFileSync(join(page, name));
    if (!statSync(join(page, name)).isFile()) continue;
    sizes.push({ name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
  }
  return sizes;
}

const server = await serve(page);
const browser = await launch({ width: 540, height: 960, scale: 1 });
try {
  const first = await timeToMenu(browser, server.url);
  await sleep(2000);  // the service worker keeps the files
  const again = await timeToMenu(browser, server.url);
  console.log('time to the first interactive menu frame (540 x 960):');
  console.log(`  first visit (downloads from this machine): ${first.toFixed(0)} ms`);
  console.log(`  next visit (files kept by the page):       ${again.toFixed(0)} ms`);

  console.log(`\nlevel  frames per second (540 x 960, ${SECONDS} s of flight)`);
  let heaviest = null;
  for (let i = 0; i < levels.length; ++i) {
    const fps = await levelFps(browser, server.url, i);
    console.log(`${String(i + 1).padStart(5)}  ${fps.toFixed(1)}`);
    if (!heaviest || fps < heaviest.fps) heaviest = { level: i + 1, fps };
  }
  console.log(`heaviest level: ${heaviest.level} at ${heaviest.fps.toFixed(1)} frames per second`);

  const sizes = downloadSizes();
  console.log('\ndownload (gzip -9 of each file the page loads):');
  for (const { name, raw, gzip } of sizes) {
    console.log(`  ${name.padEnd(24)} ${(raw / 1024).toFixed(0).padStart(6)} KiB  ->  ${(gzip / 1024).toFixed(0).padStart(6)} KiB`);
  }
  const total = sizes.reduce((sum, s) => sum + s.gzip, 0);
  const raw = sizes.reduce((sum, s) => sum + s.raw, 0);
  console.log(`  total                    ${(raw / 1024).toFixed(0).padStart(6)} KiB  ->  ${(total / 1024).toFixed(0).padStart(6)} KiB gzipped`);
} finally {
  await browser.close();
  await server.close();
}
