// A phone-sized touch screen plays the game with the on-screen controls: a tap on the start button starts it,
// the direction pad walks player 1 (a finger sliding round it turns him) and the bomb button drops a bomb while
// the pad is held, in the world the
// page is recording (read back by the desktop's kabumi_follow), and the desktop's kabumi-demo checks that
// recording: the touches reached the game as the keyboard's own key events. Then the game's page: Escape
// ends it and Play again starts a fresh game that draws.
// Usage: node touch_test.mjs PAGE_DIR DESKTOP_GAME_DIR FOLLOW
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { SAFETY_MS, canvasPixels, check, openPage, run } from './browser.mjs';
import { keysIn } from './recording.mjs';

const [pageDir, gameDir, follow] = process.argv.slice(2);
const PHONE = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-touch-'));
const recording = path.join(work, 'touch.rec');

// The middle of an element, or a point towards its edge (dx, dy from -1 to 1).
async function spot(page, selector, dx = 0, dy = 0) {
  const box = await (await page.page.$(selector)).boundingBox();
  return [box.x + box.width / 2 * (1 + dx), box.y + box.height / 2 * (1 + dy)];
}

// The world of the game the page is recording, as kabumi_follow replays the recording so far.
async function look(page) {
  const bytes = await page.page.evaluate(() => (FS.analyzePath('/recording.rec').exists ? Array.from(FS.readFile('/recording.rec')) : []));
  if (bytes.length === 0) return null;
  fs.writeFileSync(recording, Buffer.from(bytes));
  const replay = spawnSync(follow, [recording], { cwd: gameDir, input: '\n', encoding: 'utf8', timeout: SAFETY_MS });
  return JSON.parse(replay.stdout.split('\n')[0]);
}

// Looks again every few drawn frames until the world shows what is wanted; the frame limit only stops a game
// that will never show it.
async function waitForWorld(page, test, what) {
  const start = await page.framesDrawn();
  for (;;) {
    const world = await look(page);
    if (world && test(world)) return world;
    if (page.problems.length > 0 || (await page.framesDrawn()) - start > 3000) {
      throw new Error('waited in vain for ' + what + '; problems: ' + page.problems.join('; ') + '; world: ' + JSON.stringify(world && world.p1));
    }
    await page.waitForFrames(3);
  }
}

await run({ '/': pageDir }, async (browser, base) => {
  const page = await openPage(browser, `${base}/demo.html?command=record`, { beforeLoad: (p) => p.setViewport(PHONE) });
  const touch = page.page.touchscreen;
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);
  const shown = await page.page.evaluate(() => ['#pad', '#bomb', '#detonate', '#choices'].every((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    return box.width > 0 && box.bottom <= innerHeight && box.right <= innerWidth;
  }));
  check(shown, 'the direction pad, the bomb and detonate buttons and the start screen\'s choices show on the phone');

  // A tap on Space starts the game.
  await touch.tap(...await spot(page, '#choices [data-key=" "]'));
  const started = await waitForWorld(page, (w) => !w.paused, 'the game running after a tap on Space');
  check(!started.paused, 'a tap on the start button starts the game');

  // A finger on the pad's right edge walks player 1 right; sliding round to its left edge, without lifting,
  // turns him back; lifted, he stands.
  const { x, z } = started.p1;
  const finger = await touch.touchStart(...await spot(page, '#pad', 0.75, 0));
  const right = await waitForWorld(page, (w) => w.p1.x > x + 0.7, 'player 1 walking right');
  check(right.p1.z === z, `the pad held right walks player 1 right (x ${x} to ${right.p1.x}, z stays ${z})`);
  await finger.move(...await spot(page, '#pad', -0.75, 0));
  const peak = await look(page);
  // Back to the wall he started beside, so that the way down lies open below him.
  const left = await waitForWorld(page, (w) => w.p1.x < x, 'player 1 walking back left to the wall');
  check(left.p1.z === z, `sliding the finger to the pad's left walks him back (x ${peak.p1.x} to ${left.p1.x})`);
  await finger.end();
  const stopped = await waitForWorld(page, () => true, 'a look');
  await page.waitForFrames(20);
  const still = await look(page);
  check(still.p1.x === stopped.p1.x && still.p1.z === stopped.p1.z, 'the finger lifted, player 1 stands');

  // Two fingers at once, on the pad's lower edge and on the bomb button: player 1 drops a bomb where he stands
  // and walks on down, away from it (the game ends before it goes off).
  const walk = await touch.touchStart(...await spot(page, '#pad', 0, 0.75));
  const thumb = await touch.touchStart(...await spot(page, '#bomb'));
  const bombed = await waitForWorld(page, (w) => w.bombs.length > 0, 'a bomb');
  await thumb.end();
  const on = await waitForWorld(page, (w) => w.p1.z > bombed.bombs[0][1] + 0.3, 'player 1 walking down, past his bomb');
  await walk.end();
  check(on.bombs.length === 1 && on.p1.z > bombed.bombs[0][1] + 0.3,
    `the pad and the bomb button held at once: a bomb dropped at z ${bombed.bombs[0][1]} and player 1 walked on down to z ${on.p1.z}`);

  await touch.tap(...await spot(page, '#choices [data-key=Escape]'));
  await page.waitForExit();
  check(await page.exitCode() === 0, 'a tap on Esc ends the recorded game');
  const bytes = Buffer.from(await page.page.evaluate(() => Array.from(FS.readFile('/recording.rec'))));
  fs.writeFileSync(recording, bytes);
  const keys = keysIn(bytes);
  check(keys.keys.has(32) && keys.keys.has(13) && keys.keys.has(27) && keys.specials.has(100) && keys.specials.has(102),
    'the touches are recorded as the keys Space, Enter, Escape and the Left and Right arrows');
  const native = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', recording], { cwd: gameDir, encoding: 'latin1' });
  console.log('  ' + native.stderr.trim());
  check(native.status === 0, 'the desktop kabumi-demo checks the game played by touch: every checksum matches');
  check(page.problems.length === 0, 'no error reached the browser console ' + page.problems.join('; '));
  await page.page.close();

  // The game's own page on the phone: Escape ends the game, and Play again starts a fresh one without a reload.
  const game = await openPage(browser, `${base}/index.html`, { beforeLoad: (p) => p.setViewport(PHONE) });
  await game.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await game.waitForFrames(3);
  await game.page.touchscreen.tap(...await spot(game, '#choices [data-key=Escape]'));
  await game.waitForExit();
  check(await game.page.$eval('#again', (button) => !button.hidden), 'the ended game offers Play again');
  const before = game.lines.length;
  await game.page.touchscreen.tap(...await spot(game, '#again'));
  await game.waitForLine('PRESS SPACEBAR TO CONTINUE', 2);
  await game.page.waitForFunction(() => Module.exitCode === undefined && Module.framesDrawn >= 3, { timeout: SAFETY_MS, polling: 'raf' });
  check(game.lines.slice(before).join('\n').includes('Loading Level map!'), 'Play again loads the first map afresh');
  const screen = await canvasPixels(game);
  let lit = 0;
  for (let i = 0; i < screen.rgb.length; i += 3) if (screen.rgb[i] + screen.rgb[i + 1] + screen.rgb[i + 2] > 60) lit++;
  check(lit > screen.rgb.length / 3 / 2, `and the fresh game draws its start screen (${(lit / (screen.rgb.length / 3) * 100).toFixed(0)}% of the canvas lit)`);
  await game.page.touchscreen.tap(...await spot(game, '#choices [data-key=" "]'));
  await game.page.keyboard.down('f');
  await game.waitForLine('t:', 5);
  await game.page.keyboard.up('f');
  const rates = game.lines.filter((line) => line.startsWith('t:')).map((line) => Number(line.slice(2).split(/\s+/)[0]));
  check(rates.slice(-3).every((rate) => rate > 0), 'the second game runs after a tap on Space');
  check(game.problems.length === 0, 'no error reached the browser console ' + game.problems.join('; '));
  fs.rmSync(work, { recursive: true });
});
