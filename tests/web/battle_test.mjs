// Battle in the page, recorded there (kabumi-demo record in its page) and checked by the desktop's kabumi-demo:
// the setup opened with key 4 and turned by the arrows to player 1's keys, a pad seat, a computer and an empty
// seat; the rounds played to the match's end, each round-end screen going on by itself; the pad's Start
// playing the match again from the winner screen. The desktop replay prints what the page printed.
// Usage: node battle_test.mjs PAGE_DIR DESKTOP_GAME_DIR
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
    }),
  });
  const press = page.press;
  const padButton = async (button, frames = 3) => {
    await page.page.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; testPad.timestamp++; }, button);
    await page.waitForFrames(frames);
    await page.page.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; testPad.timestamp++; }, button);
    await page.waitForFrames(2);
  };
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);
  await press('4');
  await page.waitForLine('Battle setup');
  // The first setup is player 1's keys and three computers at normal, three wins, 2:00, each arena in turn.
  // Seat 2 back from the computer to pad 1, seat 3 on to hard, seat 4 round to off, two wins, a 0:30 hurry-up.
  const rows = [[], Array(5).fill('ArrowLeft'), ['ArrowRight'], ['ArrowRight', 'ArrowRight'], ['ArrowLeft'],
    Array(6).fill('ArrowLeft')];
  for (let row = 0; row < rows.length; row++) {
    if (row > 0) await press('ArrowDown');
    for (const key of rows[row]) await press(key);
  }
  await press('Enter');
  // Each round: once player 1 has stopped blinking he drops a bomb where he stands; then no key until the
  // round is decided and, unless the match is over, until the next round begins by itself.
  const roundsBegun = () => page.count('Battle round ');
  const roundsEnded = () => page.count('Round ');
  for (let round = 1; ; round++) {
    await page.waitForLine('Battle round ', round);
    await page.waitForFrames(150);
    await press('Enter');
    await page.until(() => roundsEnded() >= round, `the end of round ${round}`);
    // The match's line follows the round's in the same frame, or the next round begins.
    await page.until(() => page.count('Match over: ') > 0 || roundsBegun() > round, `round ${round + 1} beginning by itself`);
    if (page.count('Match over: ') > 0) break;
  }
  const rounds = roundsEnded();
  check(rounds >= 2 && roundsBegun() === rounds, `each of the ${rounds - 1} round-end screens went on to the next round with no key`);
  check(page.lines.some((line) => /^Match over: player [1-3] wins with 2 round wins$/.test(line)),
    'the match ended with a seat\'s second win');
  // The winner screen waits; the pad's Start (Space) plays the same setup again.
  await page.waitForFrames(30);
  check(roundsBegun() === rounds, 'the winner screen stays until a key');
  await padButton(9);
  await page.waitForLine('Battle round 1 on arena 01', 2);
  await page.waitForFrames(30);
  await page.page.keyboard.down('Escape');
  await page.waitForExit();
  check(await page.exitCode() === 0, 'Escape ends the recorded battle in the page');

  const bytes = Buffer.from(await page.page.evaluate(() => Array.from(FS.readFile('/recording.rec'))));
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'kabumi-web-')), 'battle.rec');
  fs.writeFileSync(file, bytes);
  const keys = keysIn(bytes);
  check([52, 13, 32, 27].every((k) => keys.keys.has(k)), 'key 4, Enter, Space (the pad\'s Start) and Escape are in the recording');
  check([100, 102, 103].every((k) => keys.specials.has(k)), 'and the arrows that turned the setup');

  const native = spawnSync(path.join(gameDir, 'kabumi-demo'), ['check', file], { cwd: gameDir, encoding: 'latin1' });
  console.log('  ' + native.stderr.trim());
  check(native.status === 0, 'the desktop kabumi-demo checks the page\'s battle: every checksum matches');
  const pageOutput = page.lines.map((line) => line + '\n').join('');
  check(native.stdout === pageOutput, `the desktop replay prints what the page printed (${page.lines.length} lines)`);
  check(page.problems.length === 0, 'no error reached the browser console ' + page.problems.join('; '));
  fs.rmSync(path.dirname(file), { recursive: true });
});
