// The web build in headless Chromium, as a player on a phone meets it: the page loads, a tower is
// bought by a touch on the buy button, two towers are merged by a drag, a level is played to its
// end, and after a reload the progress and the board are still there. Run by tests/web/run:
//
//   node browser_test.cjs URL SHOTS_DIR
//
// The page is read through its own questions to the game (the state dump, where a HUD object or
// a tower is seen on the canvas); every touch goes through the browser's touch events. Screenshots
// of each step go to SHOTS_DIR; the last line counts the checks that passed and failed.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, shotsDir] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const sizes = [
  { name: 'phone-390x844', width: 390, height: 844 },
  { name: 'tall-1080x1920', width: 1080, height: 1920 },
];
// Game time runs at the speed of the clock on the wall: a level takes about 45 seconds.
const kLevelSeconds = 240;

let passed = 0;
let failed = 0;
function check(condition, what, detail) {
  if (condition) {
    passed++;
    console.log(`ok - ${what}`);
  } else {
    failed++;
    console.log(`not ok - ${what}${detail === undefined ? '' : `: ${JSON.stringify(detail)}`}`);
  }
  return condition;
}

// The page's questions to the game, asked from node.
const game = {
  dump: (page) =>
    page.evaluate(() => JSON.parse(Module.ccall('KelvarraStateDump', 'string', [], []))),
  hudRect: (page, objectPath) =>
    page.evaluate(
      (p) => JSON.parse(Module.ccall('KelvarraHudRect', 'string', ['string'], [p])),
      objectPath),
  onCanvas: (page, objectPath) =>
    page.evaluate(
      (p) => JSON.parse(Module.ccall('KelvarraObjectOnCanvas', 'string', ['string'], [p])),
      objectPath),
};

function objectAt(dump, objectPath) {
  return dump.objects.find((o) => o.path === objectPath);
}
function pref(dump, key) {
  return dump.prefs[key] ? dump.prefs[key].value : undefined;
}
function coinLabel(dump) {
  return objectAt(dump, 'HUD/TopBar/Coins/Text').components.Text.text;
}
function towers(dump) {
  return dump.objects
    .filter((o) => o.components.Tower)
    .map((o) => ({ path: o.path, level: o.components.Tower.TowerLevel }))
    .sort((a, b) => a.path.localeCompare(b.path));
}
// Shown: active itself and every parent active.
function shown(dump, objectPath) {
  const parts = objectPath.split('/');
  for (let i = 1; i <= parts.length; i++) {
    const object = objectAt(dump, parts.slice(0, i).join('/'));
    if (!object || !object.active) return false;
  }
  return true;
}

async function waitFor(what, seconds, probe) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const result = await probe();
    if (result) return result;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Canvas pixels (what the game calls screen pixels) to the page's CSS pixels.
async function toPage(page, point) {
  const box = await page.evaluate(() => {
    const canvas = Module.canvas;
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, sx: rect.width / canvas.width, sy: rect.height / canvas.height };
  });
  return { x: box.left + point[0] * box.sx, y: box.top + point[1] * box.sy };
}

// A touch held for a few frames, as a finger gives it.
async function touch(page, point) {
  const at = await toPage(page, point);
  await page.touchscreen.touchStart(at.x, at.y);
  await new Promise((resolve) => setTimeout(resolve, 120));
  await page.touchscreen.touchEnd();
}

async function touchHud(page, objectPath) {
  const rect = await game.hudRect(page, objectPath);
  if (!rect) throw new Error(`${objectPath} is not shown`);
  await touch(page, [rect.x + rect.width / 2, rect.y + rect.height / 2]);
}

async function drag(page, from, to, shot) {
  const start = await toPage(page, from);
  const end = await toPage(page, to);
  await page.touchscreen.touchStart(start.x, start.y);
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(start.x + ((end.x - start.x) * i) / steps,
                                     start.y + ((end.y - start.y) * i) / steps);
    await new Promise((resolve) => setTimeout(resolve, 40));
    if (i === steps - 2 && shot) await shot();
  }
  await page.touchscreen.touchEnd();
}

async function openGame(page) {
  await page.goto(url, { waitUntil: 'load' });
  const firstFrameMs = await waitFor('the first frame', 90, () =>
    page.evaluate(() => window.kelvarraFirstFrameMs));
  return firstFrameMs;
}

async function waitForScene(page, scene) {
  return waitFor(`the scene ${scene}`, 30, async () => {
    const dump = await game.dump(page);
    return dump.scene === scene && dump.frame > 2 ? dump : null;
  });
}

// Buys a tower by touching the buy button once the wallet holds its price.
async function buyTower(page) {
  const before = await waitFor('coins for a tower', kLevelSeconds, async () => {
    const dump = await game.dump(page);
    return shown(dump, 'HUD/BuyTower') && pref(dump, 'Coins') >= pref(dump, 'TowerSpawnCost')
      ? dump
      : null;
  });
  await touchHud(page, 'HUD/BuyTower');
  const price = pref(before, 'TowerSpawnCost');
  const after = await waitFor('the purchase', 10, async () => {
    const dump = await game.dump(page);
    return towers(dump).length > towers(before).length ? dump : null;
  });
  return { before, after, price };
}

async function runSize(browser, size) {
  console.log(`# ${size.name}`);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: 1,
                           isMobile: true, hasTouch: true });
  const shot = async (name) =>
    page.screenshot({ path: path.join(shotsDir, `${size.name}-${name}.png`) });
  const figures = {};
  try {
    figures.firstFrameMs = await openGame(page);
    const canvas = await page.evaluate(() => {
      const c = Module.canvas.getBoundingClientRect();
      return { width: c.width, height: c.height };
    });
    check(canvas.width === size.width && canvas.height === size.height,
          `${size.name}: the canvas fills the portrait screen`, canvas);

    // The very first start is sent to the tutorial; the next one, after a reload, to the game.
    let dump = await waitFor('a scene', 30, async () => {
      const d = await game.dump(page);
      return d.frame > 2 ? d : null;
    });
    check(dump.scene === 'KelvarraTutorial', `${size.name}: the first start opens the tutorial`,
          dump.scene);
    await shot('1-first-start');
    await page.evaluate(() => Module.syncSaves());
    await waitFor('the first save', 10, () => page.evaluate(() => Module.lastSync > 0));
    await page.reload({ waitUntil: 'load' });
    await waitFor('the first frame after the reload', 90, () =>
      page.evaluate(() => window.kelvarraFirstFrameMs));
    dump = await waitForScene(page, 'Kelvarra');
    check(true, `${size.name}: the start after a reload opens the game`);

    // A tower bought by a touch on the buy button.
    const first = await buyTower(page);
    check(coinLabel(first.after) === String(pref(first.before, 'Coins') - first.price),
          `${size.name}: a touch on the buy button buys a tower and the coin label shows the rest`,
          { label: coinLabel(first.after), before: pref(first.before, 'Coins'), price: first.price });
    check(coinLabel(first.after) === String(pref(first.after, 'Coins')),
          `${size.name}: the coin label shows the stored coins`);
    const audio = await page.evaluate(() => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      return context ? context.state : 'none';
    });
    check(audio === 'running', `${size.name}: audio plays once the page is touched`, audio);
    await shot('2-tower-bought');

    // A second tower, bought with the coins of the first kills, merged by a drag onto the first.
    const second = await buyTower(page);
    const pair = towers(second.after).filter((t) => t.level === 1);
    if (check(pair.length >= 2, `${size.name}: two towers of level 1 stand on the board`, pair)) {
      const from = await game.onCanvas(page, pair[0].path);
      const to = await game.onCanvas(page, pair[1].path);
      await drag(page, from, to, () => shot('3-carrying-a-tower'));
      dump = await waitFor('the merge', 10, async () => {
        const d = await game.dump(page);
        return towers(d).some((t) => t.level === 2) ? d : null;
      });
      check(towers(dump).length === towers(second.after).length - 1,
            `${size.name}: a drag onto a tower of the same level merges the two into level 2`,
            towers(dump));
      await shot('4-merged');
    }

    // The level played to its end; its panel's button starts the next one.
    dump = await waitFor('the end of the level', kLevelSeconds, async () => {
      const d = await game.dump(page);
      return shown(d, 'HUD/Victory') || shown(d, 'HUD/Fail') ? d : null;
    });
    const won = shown(dump, 'HUD/Victory');
    check(true, `${size.name}: the level ends in ${won ? 'victory' : 'defeat'}`);
    await shot('5-level-end');
    const levelAfterEnd = pref(dump, 'Level');
    const endBoard = towers(dump);
    const endCoins = pref(dump, 'Coins');
    await touchHud(page, won ? 'HUD/Victory/Card/Action' : 'HUD/Fail/Card/Action');
    // The next level has started once its start-up has paid its 20 coins.
    dump = await waitFor('the next level', 30, async () => {
      const d = await game.dump(page);
      return !shown(d, 'HUD/Victory') && !shown(d, 'HUD/Fail') && pref(d, 'Coins') === endCoins + 20
        ? d
        : null;
    });
    check(JSON.stringify(towers(dump)) === JSON.stringify(endBoard),
          `${size.name}: the board carries over into the next level`,
          { before: endBoard, after: towers(dump) });
    await shot('6-next-level');

    // Hidden, as when the player switches away: the game pauses and the saves are written back.
    dump = await game.dump(page);
    const board = towers(dump);
    const saved = dump.files['Save.txt'];
    const coins = pref(dump, 'Coins');
    const syncedBefore = await page.evaluate(() => Module.lastSync);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor('the write-back on hide', 10, () =>
      page.evaluate((before) => Module.lastSync > before, syncedBefore));
    check(true, `${size.name}: hiding the page writes the saves back`);

    await page.reload({ waitUntil: 'load' });
    await waitFor('the first frame after the reload', 90, () =>
      page.evaluate(() => window.kelvarraFirstFrameMs));
    dump = await waitForScene(page, 'Kelvarra');
    check(dump.files['Save.txt'] === saved, `${size.name}: the board file is kept over a reload`);
    check(JSON.stringify(towers(dump)) === JSON.stringify(board),
          `${size.name}: the reloaded board shows the same towers`, { before: board, after: towers(dump) });
    check(pref(dump, 'Level') === levelAfterEnd,
          `${size.name}: the level reached is kept over a reload`,
          { before: levelAfterEnd, after: pref(dump, 'Level') });
    // Every start of a level adds its 20 coins to what was stored.
    check(pref(dump, 'Coins') === coins + 20, `${size.name}: the coins are kept over a reload`,
          { before: coins, after: pref(dump, 'Coins') });
    await shot('7-after-reload');
  } catch (error) {
    check(false, `${size.name}: ${error.message}`);
    await shot('failure').catch(() => {});
    console.log(log.slice(-30).map((line) => `#   ${line}`).join('\n'));
  }
  await context.close();
  return figures;
}

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarra-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic',
  ];
  // Chromium will not start as root with its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           userDataDir: profile });
  const figures = {};
  try {
    for (const size of sizes) figures[size.name] = await runSize(browser, size);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  for (const [name, f] of Object.entries(figures)) {
    if (f.firstFrameMs !== undefined) {
      console.log(`# ${name}: first frame ${f.firstFrameMs.toFixed(0)} ms after the page began loading`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`not ok - ${error.stack}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
