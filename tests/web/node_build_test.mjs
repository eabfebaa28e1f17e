// The headless build for node plays the same game as the desktop build: the first level flown by
// the autopilot from the same script and seed gives the same state dump, the same narration and
// the same files in the data folder, byte for byte.
//
//   node --test tests/web/node_build_test.mjs
// BEELINE_NODE_PROGRAM (default build/web/beeline-node.js) and BEELINE_NATIVE_PROGRAM (default
// build/dev/beeline) name the two programs.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const nodeProgram = process.env.BEELINE_NODE_PROGRAM || join(root, 'build/web/beeline-node.js');
const nativeProgram = process.env.BEELINE_NATIVE_PROGRAM || join(root, 'build/dev/beeline');

// The first level: the menu, a tap on the scene, the autopilot to the end, the kill cam.
const LEVEL_ONE = `until state MenuState 10
tap 540 700
autopilot on
until state EndState 60
frames 150
`;

let work;
before(() => {
  work = mkdtempSync(join(tmpdir(), 'beeline-node-build-'));
  writeFileSync(join(work, 'level1.txt'), LEVEL_ONE);
});
after(() => rmSync(work, { recursive: true, force: true }));

// Runs one program headless in a folder of its own; its exit status, output, dump and data folder.
function play(name, command, args, extra = []) {
  const folder = join(work, name);
  mkdirSync(folder);
  const data = join(folder, 'data');
  const run = spawnSync(command, [...args, '--headless', '--seed', '5', '--data-dir', data,
    '--script', join(work, 'level1.txt'), '--dump-state', join(folder, 'dump.json'), '--narrate', ...extra], {
    cwd: folder,
    encoding: 'utf8',
    timeout: 180000,
    env: { ...process.env, BEELINE_ASSETS: join(root, 'assets'), ASAN_OPTIONS: 'detect_leaks=0' },
  });
  return { run, folder, data };
}

// Every file under `folder`, by relative path, with its bytes.
function files(folder) {
  const found = {};
  const walk = (dir) => {
    for (const entry of readdirSync(dir)) {
      const path = join(dir, entry);
      if (statSync(path).isDirectory()) walk(path);
      else found[relative(folder, path)] = readFileSync(path);
    }
  };
  walk(folder);
  return found;
}

test('the node build plays the first level exactly as the desktop build', () => {
  const native = play('native', nativeProgram, []);
  const node = play('node', 'node', ['--no-experimental-fetch', nodeProgram]);
  assert.equal(native.run.status, 0, native.run.stderr.slice(-3000));
  assert.equal(node.run.status, 0, node.run.stderr.slice(-3000));

  // Each run has a data folder of its own, and its own wall clock (the missions' expiry is a day
  // after the start): where a log line names the folder or a time, those are the only
  // differences there may be. Nothing else is taken out.
  const clockTime = /\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z?|\d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d/g;
  const dump = (run) => JSON.parse(readFileSync(join(run.folder, 'dump.json'), 'utf8').split(run.data).join('<data>').replace(clockTime, '<time>'));
  const nativeDump = dump(native);
  const nodeDump = dump(node);
  assert.equal(nativeDump.state, 'EndState', 'the level did not end');
  assert.equal(nativeDump.game.EliminatedTargetsCount, nativeDump.game.AllTargetsCount);
  // The one thing allowed to differ: sounds whose loudness follows physics (a ragdoll's hit is
  // as loud as the hit was hard; a loop's level glides with a body's speed), and the bodies'
  // speeds after a chain of joint solves differ in their last digits between the two builds'
  // maths libraries, which a glide carries on. What is heard, and when, must be the same;
  // pitches may differ by less than a thousandth, volumes by less than 0.05.
  const near = (sounds, like) => sounds.map((s, i) => {
    const o = like[i];
    if (!o) return s;
    const close = (key, within) => (Math.abs(s[key] - o[key]) < within ? o[key] : s[key]);
    return { ...s, volume: close('volume', 0.05), pitch: close('pitch', 1e-3) };
  });
  if (nodeDump.audio && nativeDump.audio) {
    nodeDump.audio.played = near(nodeDump.audio.played, nativeDump.audio.played);
    nodeDump.audio.loops = near(nodeDump.audio.loops, nativeDump.audio.loops);
  }
  for (const key of Object.keys(nativeDump)) {
    assert.deepEqual(nodeDump[key], nativeDump[key], `the dumps differ in "${key}"`);
  }
  assert.deepEqual(Object.keys(nodeDump), Object.keys(nativeDump));

  assert.ok(native.run.stdout.includes('Level complete!'), native.run.stdout.slice(0, 2000));
  assert.equal(node.run.stdout, native.run.stdout, 'the narrations differ');

  const nativeFiles = files(native.data);
  const nodeFiles = files(node.data);
  assert.ok('Save_v10.Data' in nativeFiles, Object.keys(nativeFiles).join(', '));
  assert.deepEqual(Object.keys(nodeFiles).sort(), Object.keys(nativeFiles).sort());
  for (const [name, bytes] of Object.entries(nativeFiles)) {
    if (name.endsWith('.json') || name.endsWith('.save')) {
      // Stored settings hold the missions' expiry, and the analytics counters the install and
      // login moments: times of each run's own clock.
      const text = (b) => b.toString('utf8').replace(clockTime, '<time>');
      assert.equal(text(nodeFiles[name]), text(bytes), `${name} differs`);
    } else {
      assert.ok(bytes.equals(nodeFiles[name]), `${name} differs`);
    }
  }
});

test('the node build has no window and says so', () => {
  const run = spawnSync('node', ['--no-experimental-fetch', nodeProgram, '--frames', '1'], { encoding: 'utf8', timeout: 60000 });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /beeline: this build runs without a window only: pass --headless/);
});
