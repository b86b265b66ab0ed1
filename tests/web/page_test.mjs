// The game's own page: a game started and played with the keyboard, its console lines in the browser's console
// and in the panel under the canvas, the canvas made bigger, pads through the Gamepad API with the desktop's
// button table, and the quit key ending the game with a word on the page.
// Usage: node page_test.mjs PAGE_DIR
import { addTestPad, check, openPage, pressPadButton, run } from './browser.mjs';

const [pageDir] = process.argv.slice(2);

await run({ '/': pageDir }, async (browser, base) => {
  const page = await openPage(browser, `${base}/index.html?console`, {
    beforeLoad: addTestPad,
  });
  const keyboard = page.page.keyboard;
  const press = page.press;
  const padButton = (button, frames) => pressPadButton(page, button, frames);
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);

  // Sound waits for the first key press, as browsers require; then it plays through Web Audio.
  const soundState = () => page.page.evaluate(() => (window.SDL && SDL.audio && SDL.audioContext ? SDL.audioContext.state : 'none'));
  check(await soundState() === 'none', 'no sound device is opened before a key is pressed');
  // Space starts; the frame-rate key prints a line a drawn frame while held, the volume key its line.
  await press(' ');
  await page.page.waitForFunction(() => window.SDL && SDL.audio && SDL.audioContext.state === 'running', { timeout: 60000 });
  check(await soundState() === 'running', 'the first key press opened the sound device, and it plays');
  // The loudest sample our mixer hands to Web Audio from now on: a dropped bomb is heard.
  await page.page.evaluate(() => {
    window.loudest = 0;
    const push = SDL.audio.pushAudio;
    SDL.audio.pushAudio = (pointer, bytes) => {
      const samples = HEAP16.subarray(pointer >> 1, (pointer + bytes) >> 1);
      for (const sample of samples) window.loudest = Math.max(window.loudest, Math.abs(sample));
      push(pointer, bytes);
    };
  });
  await press('Enter');
  await page.page.waitForFunction(() => window.loudest > 1000, { timeout: 60000 });
  const loudest = await page.page.evaluate(() => window.loudest);
  check(loudest > 1000, `the game's sounds reach Web Audio through our mixer (loudest sample ${loudest})`);
  await keyboard.down('f');
  await page.waitForLine('t:', 20);
  await keyboard.up('f');
  const rates = page.lines.filter((line) => line.startsWith('t:')).map((line) => Number(line.split(/\s+/)[0].slice(2)));
  check(rates.slice(1).every((rate) => rate > 0), 'the running game times its frames (' + rates.slice(-1)[0].toFixed(1) + ' frames/s)');
  // A key held when the page loses the focus is let go: the frame-rate key's lines stop.
  await keyboard.down('f');
  await page.waitForLine('t:', page.count('t:') + 5);
  await page.page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForFrames(2);
  const afterBlur = page.count('t:');
  await page.waitForFrames(10);
  check(page.count('t:') === afterBlur, 'a key held as the page loses the focus is let go');
  await keyboard.up('f');
  await press('ArrowUp', 10);
  await press('-');
  await page.waitForLine('Volume:200/255');
  // The game writes the changed settings at its next frame, and the page stores them in the browser.
  await page.page.waitForFunction(() => Module.settingsStored >= 1, { timeout: 60000 });
  const panel = await page.page.evaluate(() => document.getElementById('console-lines').textContent);
  check(panel.includes('Volume:200/255') && panel.includes('Loading Level map!'), 'the panel under the canvas shows the console lines');

  // The pad: Back is the information key (a paused screen prints its line), Start is the space bar.
  const rateLines = () => page.lines.filter((line) => line.startsWith('t:')).map((line) => Number(line.split(/\s+/)[0].slice(2)));
  await padButton(8);
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE', 2);
  await keyboard.down('f');
  await page.waitForLine('t:', page.count('t:') + 5);
  await keyboard.up('f');
  check(page.count('PRESS SPACEBAR TO CONTINUE') === 2 && rateLines().slice(-3).every((rate) => rate === 0),
    'the pad\'s Back button shows the information screen, as F1 does, and the clock stands still');
  await padButton(9);
  await keyboard.down('f');
  const before = page.count('t:');
  await page.waitForLine('t:', before + 10);
  await keyboard.up('f');
  const running = rateLines().slice(-5);
  check(running.every((rate) => rate > 0), 'the pad\'s Start button goes back into the game, whose clock runs again');

  // Bigger: the canvas grows with the window, its pixels stay 600 x 600.
  await page.page.setViewport({ width: 1000, height: 1000 });
  await page.page.click('#bigger');
  const size = await page.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { shown: canvas.getBoundingClientRect().width, width: canvas.width, height: canvas.height };
  });
  check(size.shown > 600 && size.width === 600 && size.height === 600, `the canvas is shown bigger (${size.shown} px) with its 600 x 600 pixels`);

  await keyboard.down('Escape');
  await page.waitForExit();
  check(await page.exitCode() === 0, 'Escape ends the game');
  const status = await page.page.evaluate(() => document.getElementById('status').textContent);
  check(/ended/.test(status), 'and the page says so: ' + status);
  check(page.problems.length === 0, 'no error reached the browser console ' + page.problems.join('; '));

  // The volume the player set is remembered by the browser: the next visit starts with it.
  const next = await openPage(browser, `${base}/index.html`);
  await next.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await next.waitForFrames(3);
  await next.press('-');
  await next.waitForLine('Volume:');
  check(next.count('Volume:190/255') === 1, 'the next visit remembers the volume set in the last (' + next.lines.find((l) => l.startsWith('Volume:')) + ')');
  check(next.problems.length === 0, 'no error reached the browser console on the next visit ' + next.problems.join('; '));
});
