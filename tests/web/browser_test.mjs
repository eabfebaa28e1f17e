// The browser page played like a phone: headless Chromium at 540 x 960 with touch, over the
// DevTools protocol. The page loads, the menu appears, a tap launches the bee and starts the
// sound, a drag turns it, the sound switch silences it, the autopilot ends the level, a reload keeps the save, the game starts offline, follows the
// screen's size and the page's visibility, and says what is wrong where the browser lacks WebGL2
// or refuses its storage.
//
//   node --test tests/web/browser_test.mjs      (BEELINE_PAGE: the built page, default build/web/page)
// Screenshots are kept in BEELINE_SHOTS when it is set.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch } from './browser.mjs';
import { decodePng, countLike, colourCount } from './png.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const pageFolder = process.env.BEELINE_PAGE || join(root, 'build/web/page');
const shots = process.env.BEELINE_SHOTS;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let server;
let browser;

function keep(name, png) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
}

const inState = (state) => `window.beeline && window.beeline.dump() && window.beeline.dump().state === ${JSON.stringify(state)}`;
const yaw = (forward) => (Math.atan2(forward[0], forward[2]) * 180) / Math.PI;
const logged = (dump, fragment) => dump.log.filter((line) => line.text.includes(fragment));
// Hides or shows the page, as another tab or a locked phone does.
const setHidden = (hidden) => browser.evaluate(`(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
  document.dispatchEvent(new Event('visibilitychange'));
})()`);

before(async () => {
  server = await serve(pageFolder);
  browser = await launch({ width: 540, height: 960, scale: 1 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

let firstSave;

test('the page loads and the menu appears', async () => {
  await browser.goto(server.url);
  await browser.until(inState('MenuState'), 90, 'the menu');
  const dump = await browser.dump();
  assert.equal(dump.scene, 'Forest');
  assert.ok(dump.texts.some((t) => t.text === 'TAP TO PLAY'), JSON.stringify(dump.texts));
  // The loading cover has made way for the game, whose canvas fills the phone's screen.
  await browser.until("document.getElementById('cover').classList.contains('gone')", 5, 'the cover to go');
  const canvas = await browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  assert.deepEqual(canvas, [540, 960]);
  firstSave = dump.save;
  // No sound before the player has touched the page.
  assert.equal((await browser.evaluate('window.beeline.audio()')).context, 'none');
  assert.equal(firstSave.LaunchCount, 1, 'a fresh browser is a first start');
  const picture = decodePng(await browser.screenshot());
  assert.ok(colourCount(picture) > 30, 'the menu is nearly one colour');
});

test('a touch tap launches the bee and a touch drag turns it', async () => {
  await browser.tap(270, 480);
  await browser.until(inState('GameState'), 10, 'the game state after the tap');
  // Handed to the player about 0.85 s after the launch; then it flies straight on.
  await sleep(1500);
  const straight = await browser.object('Bee');
  assert.ok(straight, 'no bee in the scene');
  await browser.drag([270, 600], [420, 600], { holdMs: 300 });
  const turned = await browser.object('Bee');
  const turn = yaw(turned.forward) - yaw(straight.forward);
  // A finger dragged to the right turns the bee to its right (+x, seen from the chase camera).
  assert.ok(turn > 10, `the drag turned the bee by ${turn.toFixed(1)} degrees`);
  assert.ok(turned.position[0] > straight.position[0], 'the bee did not fly to the right');

  // The first finger down owns the pointer: a second one dragged across the screen meanwhile
  // turns nothing, and the first still steers after the second has lifted.
  await browser.touch('touchStart', [[270, 600]]);
  await sleep(150);
  const held = await browser.object('Bee');
  await browser.touch('touchStart', [[270, 600], [60, 800]]);
  for (let i = 1; i <= 6; ++i) {
    await sleep(50);
    await browser.touch('touchMove', [[270, 600], [60 + 70 * i, 800]]);
  }
  const second = await browser.object('Bee');
  await browser.touch('touchMove', [[270, 600]]);  // the second finger lifts
  for (let i = 1; i <= 6; ++i) {
    await sleep(50);
    await browser.touch('touchMove', [[270 - 25 * i, 600]]);
  }
  await sleep(200);
  const first = await browser.object('Bee');
  await browser.touch('touchEnd', []);
  const ignored = yaw(second.forward) - yaw(held.forward);
  const steered = yaw(first.forward) - yaw(second.forward);
  assert.ok(Math.abs(ignored) < 3, `the second finger turned the bee by ${ignored.toFixed(1)} degrees`);
  assert.ok(steered < -10, `the first finger, dragged left, turned the bee by ${steered.toFixed(1)} degrees`);
});

test('the first tap starts the sound, and the game is heard', async () => {
  // The tap of the test before was the page's first gesture: the audio context was made then.
  await browser.until("window.beeline.audio().context === 'running'", 10, 'a running audio context');
  const heard = await browser.until("(() => { const a = window.beeline.audio(); return a.peak > 0.01 && a; })()", 10, 'sound in the output');
  assert.ok(heard.sampleRate >= 22050, JSON.stringify(heard));
  assert.equal(heard.muted, false);
  // The launch was played once, and the bee's buzz loops; the mixer made samples of them.
  assert.ok(heard.oneShots.includes('Launch'), JSON.stringify(heard.oneShots));
  assert.ok(heard.loops.includes('Buzz'), JSON.stringify(heard.loops));
  assert.ok(heard.renderedFrames >= 4096, `${heard.renderedFrames} frames rendered`);
  assert.ok(heard.peak <= 1, `a sample of ${heard.peak}`);
  assert.equal(logged(await browser.dump(), 'Sound output: Web Audio at').length, 1);
});

test('with the sound switched off nothing is heard, and switched on it is again', async () => {
  await browser.evaluate('window.beeline.setSound(false)');
  await sleep(300);  // the mute fades out over a few milliseconds
  await browser.evaluate('window.beeline.audio(true)');
  await sleep(1500);
  const silent = await browser.evaluate('window.beeline.audio()');
  const dump = await browser.dump();
  assert.equal(dump.save.Sound, false);
  assert.equal(dump.audio.muted, true);
  assert.equal(silent.muted, true);
  assert.equal(silent.context, 'running');
  assert.ok(silent.renderedFrames >= 4096, 'the output stopped asking for samples');
  assert.equal(silent.peak, 0, 'a muted game made sound');
  assert.deepEqual(silent.oneShots, []);
  await browser.evaluate('window.beeline.setSound(true)');
  await browser.until("window.beeline.audio().peak > 0.01", 10, 'sound again after the switch is on');
  assert.equal((await browser.dump()).audio.muted, false);
});

test('in flight the picture shows the bee and the people', async () => {
  assert.equal(await browser.command('autopilot on'), '');
  // The chase camera shows the bee from behind, flying at the people; a sting turns the camera
  // for a moment, so the picture is taken again until one shows both (or ten have been tried).
  let best = { bee: 0, people: 0 };
  for (let attempt = 0; attempt < 10 && (best.bee <= 200 || best.people <= 200); ++attempt) {
    await sleep(250);
    const png = await browser.screenshot();
    const picture = decodePng(png);
    const bee = countLike(picture, [1.0, 0.8, 0.1]);
    // The people of the first level wear these: the biker's black, the grandma's lavender and
    // the jock's blue.
    const people = Math.max(countLike(picture, '#B39DDB'), countLike(picture, '#1E88E5'),
                            countLike(picture, '#2B2B2B', 0.06));
    if (Math.min(bee, people) > Math.min(best.bee, best.people)) {
      best = { bee, people };
      keep('flight-540x960.png', png);
    }
  }
  assert.ok(best.bee > 200, `only ${best.bee} pixels of the bee's yellow`);
  assert.ok(best.people > 200, `only ${best.people} pixels of a person's colours`);
});

let endSave;

test('the autopilot ends the level', async () => {
  await browser.until(inState('EndState'), 120, 'the end of the level');
  const dump = await browser.dump();
  assert.equal(dump.game.EliminatedTargetsCount, dump.game.AllTargetsCount);
  assert.equal(dump.game.WrongTargetCount, 0);
  assert.equal(logged(dump, 'progression complete game 0').length, 1);
  assert.deepEqual(logged(dump, 'Browser storage'), [], 'the storage complained');
  await sleep(1000);  // the kill cam
  keep('end-540x960.png', await browser.screenshot());
  endSave = dump.save;
});

test('a reload keeps the save: one launch more, the same level', async () => {
  await browser.reload();
  await browser.until(inState('MenuState'), 90, 'the menu after the reload');
  const save = (await browser.dump()).save;
  assert.equal(save.LaunchCount, endSave.LaunchCount + 1);
  assert.equal(save.Level, endSave.Level);
  assert.deepEqual({ ...save, LaunchCount: 0 }, { ...endSave, LaunchCount: 0 });
});

test('once visited, the game starts without a connection', async () => {
  await browser.until('navigator.serviceWorker.controller !== null', 30, 'the service worker to take the page');
  await browser.until("caches.keys().then((k) => k.some((n) => n.startsWith('beeline-')))", 30, 'the offline copy');
  // The start before this one has written its save; the page copies it to the browser's storage
  // in the background, and a reload during a copy keeps the copy before.
  await browser.until('!Module.beelineStorage.busy && !Module.beelineStorage.again', 30, 'the save to be kept');
  const asked = server.requests.length;
  await browser.offline(true);
  try {
    await browser.reload();
    await browser.until(inState('MenuState'), 90, 'the menu offline');
    const save = (await browser.dump()).save;
    assert.equal(save.LaunchCount, endSave.LaunchCount + 2, 'offline starts are kept too');
  } finally {
    await browser.offline(false);
  }
  assert.equal(server.requests.length, asked, `the offline start asked the server for ${server.requests.slice(asked)}`);
});

test('the canvas follows the screen: a real phone, and the phone turned', async () => {
  // 1080 x 2340 pixels at a ratio of 3 (360 x 780 CSS pixels): drawn at the cap of 2.
  await browser.emulatePhone({ width: 360, height: 780, scale: 3 });
  await browser.until("document.getElementById('canvas').width === 720 && document.getElementById('canvas').height === 1560", 10, 'a canvas of 720 x 1560');
  await sleep(300);
  keep('menu-1080x2340.png', await browser.screenshot());
  // Sideways, the game stays upright in a column of 3 : 4 in the middle.
  await browser.emulatePhone({ width: 780, height: 360, scale: 3 });
  await browser.until("document.getElementById('canvas').width === 540 && document.getElementById('canvas').height === 720", 10, 'a portrait column of 540 x 720');
  const rect = await browser.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.width]; })()");
  assert.deepEqual(rect, [255, 270]);
  await browser.emulatePhone({ width: 540, height: 960, scale: 1 });
  await browser.until("document.getElementById('canvas').width === 540 && document.getElementById('canvas').height === 960", 10, 'the canvas back at 540 x 960');
});

test('a hidden page pauses the game, and it goes on when shown', async () => {
  await setHidden(true);
  await sleep(200);
  const paused = (await browser.dump()).frame;
  await sleep(600);
  assert.equal((await browser.dump()).frame, paused, 'frames ran while the page was hidden');
  await setHidden(false);
  await browser.until(`window.beeline.dump().frame > ${paused + 10}`, 10, 'frames again');
  const dump = await browser.dump();
  assert.equal(logged(dump, 'The page is hidden: the game pauses').length, 1);
  assert.equal(logged(dump, 'The page is shown again').length, 1);
});

test('a lost WebGL context comes back, and the game draws again', async () => {
  await browser.evaluate(`(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  })()`);
  await sleep(300);
  await browser.evaluate('window.loseContext.restoreContext()');
  await browser.until("window.beeline.dump().log.some((l) => l.text.includes('The WebGL context is back'))", 10, 'the context back');
  const frame = (await browser.dump()).frame;
  await browser.until(`window.beeline.dump().frame > ${frame + 10}`, 10, 'frames after the restore');
  const dump = await browser.dump();
  assert.equal(logged(dump, 'The WebGL context was lost').length, 1);
  assert.deepEqual(dump.log.filter((l) => l.level === 'error'), []);
  const picture = decodePng(await browser.screenshot());
  assert.ok(colourCount(picture) > 30, 'the picture after the restore is nearly one colour');
  // Touch still reaches the game.
  await browser.tap(270, 480);
  await browser.until(inState('GameState'), 10, 'the game state after a tap on the restored canvas');
  await browser.reload();
  await browser.until(inState('MenuState'), 90, 'the menu after the reload');
});

test('a write the browser refuses (a full quota) is logged once, and the next that lands is told', async () => {
  await browser.until(inState('MenuState'), 30, 'the menu');
  await browser.evaluate(`(() => {
    window.keptPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
  })()`);
  try {
    await browser.tap(270, 480);  // the level's start is recorded: a write to the data folder
    await browser.until(`window.beeline.dump().log.some((l) => l.level === 'error' && l.text.includes('Browser storage'))`, 15, 'the refusal in the log');
    assert.equal((await browser.dump()).state, 'GameState', 'the game did not go on');
  } finally {
    await browser.evaluate('IDBObjectStore.prototype.put = window.keptPut');
  }
  assert.equal(await browser.command('autopilot on'), '');
  await browser.until(inState('EndState'), 120, 'the end of the level');
  await browser.until(`window.beeline.dump().log.some((l) => l.text.includes('Browser storage: the save is kept again'))`, 15, 'the storage working again');
  const dump = await browser.dump();
  endSave = dump.save;
  assert.equal(logged(dump, 'Browser storage: the save cannot be kept (the quota is used up)').length, 1);
});

test('a browser that refuses its storage: logged, and the game plays on', async () => {
  const { Page } = browser.client;
  const { identifier } = await Page.addScriptToEvaluateOnNewDocument({
    source: "Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });",
  });
  try {
    await browser.reload();
    await browser.until(inState('MenuState'), 90, 'the menu without storage');
    let dump = await browser.dump();
    assert.equal(logged(dump, 'Browser storage: the save cannot be kept').length, 1, JSON.stringify(dump.log.slice(0, 12)));
    assert.equal(dump.save.LaunchCount, 1, 'without its storage the game starts afresh');
    await browser.tap(270, 480);
    await browser.until(inState('GameState'), 10, 'the game state without storage');
    dump = await browser.dump();
    assert.equal(logged(dump, 'Browser storage').length, 1, 'one refusal is told once');
  } finally {
    await Page.removeScriptToEvaluateOnNewDocument({ identifier });
  }
  // What the browser had kept is still there: the storage that failed to read was never written.
  await browser.reload();
  await browser.until(inState('MenuState'), 90, 'the menu with storage again');
  assert.equal((await browser.dump()).save.LaunchCount, endSave.LaunchCount + 1);
});

test('a hidden page stops the sound, and shown again it plays on', async () => {
  await browser.until(inState('MenuState'), 30, 'the menu');
  await browser.tap(270, 480);
  await browser.until("window.beeline.audio().context === 'running'", 10, 'a running audio context');
  await setHidden(true);
  await browser.until("window.beeline.audio().context === 'suspended'", 5, 'the audio context to stop');
  const rendered = (await browser.evaluate('window.beeline.audio()')).renderedFrames;
  await sleep(500);
  assert.equal((await browser.evaluate('window.beeline.audio()')).renderedFrames, rendered, 'sound was made while hidden');
  await setHidden(false);
  await browser.until("window.beeline.audio().context === 'running'", 5, 'the audio context to run again');
  await browser.until(`window.beeline.audio().renderedFrames > ${rendered}`, 5, 'samples again');
});

test('without WebGL2 the page says so', async () => {
  const { Page } = browser.client;
  const { identifier } = await Page.addScriptToEvaluateOnNewDocument({
    source: 'delete window.WebGL2RenderingContext;',
  });
  try {
    await browser.reload();
    const text = await browser.until("document.getElementById('problem').style.display === 'block' && document.getElementById('problem').textContent", 20, 'the message');
    assert.match(text, /WebGL2/);
    assert.match(text, /cannot show Beeline/);
    keep('no-webgl2-540x960.png', await browser.screenshot());
  } finally {
    await Page.removeScriptToEvaluateOnNewDocument({ identifier });
  }
});

test('the page said nothing went wrong', () => {
  const problems = browser.console.filter((m) => m.type === 'exception' || m.type === 'error');
  assert.deepEqual(problems, []);
});
