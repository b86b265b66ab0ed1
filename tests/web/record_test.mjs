// A game played in the page with the keys a player uses and a pad, recorded there (kabumi-demo record in its
// page), and checked by the desktop's kabumi-demo: the same console output and every checksum. The keys reach
// the game as the desktop delivers them, the pad's presses are recorded as the keys they stand for, and none of
// them moves or leaves the page.
// Usage: node record_test.mjs PAGE_DIR DESKTOP_GAME_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, openPage, run } from './browser.mjs';
import { keysIn } from './recording.mjs';

const [pageDir, gameDir] = process.argv.slice(2);

await run({ '/': pageDir }, async (browser, base) => {
  const page = await openPage(browser, `${base}/demo.html?command=record`, {
    beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      // One pad in the standard layout, whose buttons the test presses.
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
      window.testPad = pad;
      navigator.getGamepads = () => [pad, null, null, null];
      // After every other listener: whether the page kept the browser from acting on the key.
      window.keysSeen = [];
      window.addEventListener('load', () => {
        window.addEventListener('keydown', (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
      });
    }),
  });
  const keyboard = page.page.keyboard;
  const press = page.press;
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);
  await press(' ');
  // Right along the top row, a bomb, Tab and Backspace (player 2's bomb, player 1's detonator), the
  // information screen and back, and left again away from the bomb until it has gone off.
  await press('ArrowRight', 20);
  await press('Enter');
  await press('Tab');
  await press('Backspace');
  await press('F1');
  await press('F1');
  await press(' ');
  await press('ArrowLeft', 20);
  // The pad's cross, down, held for a few frames: the recording holds it as the Down arrow.
  const padButton = async (button, frames) => {
    await page.page.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; testPad.timestamp++; }, button);
    await page.waitForFrames(frames);
    await page.page.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; testPad.timestamp++; }, button);
    await page.waitForFrames(2);
  };
  await padButton(13, 10);
  await page.waitForFrames(150);
  await press('-');
  await page.waitForLine('Volume:200/255');
  await keyboard.down('Escape');
  await page.waitForExit();
  check(await page.exitCode() === 0, 'Escape ends the recorded game in the page');
  const seen = await page.page.evaluate(() => window.keysSeen);
  const free = seen.filter(([, prevented]) => !prevented).map(([key]) => key);
  check(free.length === 0, `the browser acted on none of the game's keys (${seen.length} presses${free.length ? '; free: ' + free.join(' ') : ''})`);
  check(await page.page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && location.pathname === '/demo.html'),
    'the page neither scrolled nor went anywhere');

  const bytes = Buffer.from(await page.page.evaluate(() => Array.from(FS.readFile('/recording.rec'))));
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-web-')), 'page.rec');
  fs.writeFileSync(file, bytes);
  const keys = keysIn(bytes);
  check([32, 13, 9, 8, 45, 27].every((k) => keys.keys.has(k)),
    'Space, Enter, Tab, Backspace, - and Escape reached the game as the characters the desktop gives');
  check([1, 100, 102].every((k) => keys.specials.has(k)), 'F1 and the arrows reached it as special keys');
  check(keys.specials.has(103), 'the pad\'s cross, pressed down, is recorded as the Down arrow');

  const native = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, encoding: 'latin1' });
  console.log('  ' + native.stderr.trim());
  check(native.status === 0, 'the desktop kabumi-demo checks the page\'s recording: every checksum matches');
  const pageOutput = page.lines.map((line) => line + '\n').join('');
  check(native.stdout === pageOutput, `the desktop replay prints what the page printed (${page.lines.length} lines)`);
  check(page.problems.length === 0, 'no error reached the browser console ' + page.problems.join('; '));
  fs.rmSync(path.dirname(file), { recursive: true });
});
