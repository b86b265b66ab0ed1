// The page fits the window it is opened in, from a 360 px phone up: the canvas is the largest square that fits
// beside its controls (at most 600 px unless Bigger is ticked, by hand or by ?bigger in the address), nothing
// is cut off or overlaps the canvas, the touch controls show on touch screens only, and the page's own
// buttons never keep the keys from the game.
// Usage: node layout_test.mjs PAGE_DIR
import { check, openPage, run } from './browser.mjs';

const [pageDir] = process.argv.slice(2);

// Each window, and the canvas size it must get: `fits` is the largest square the test expects to fit there
// (checked against what does fit), `size` an exact size where the 600 px cap or Bigger decides.
const CASES = [
  { name: 'phone upright', url: 'index.html', width: 390, height: 844, touch: true, least: 340 },
  { name: 'small phone', url: 'index.html', width: 360, height: 640, touch: true, least: 300 },
  { name: 'phone on its side', url: 'index.html', width: 844, height: 390, touch: true, least: 330 },
  { name: 'the recorder on a phone', url: 'demo.html?command=record', width: 390, height: 844, touch: true, least: 340 },
  { name: 'desktop window', url: 'index.html', width: 640, height: 720, touch: false, size: 600 },
  { name: 'small window', url: 'index.html', width: 500, height: 500, touch: false, least: 380 },
  { name: 'small window, Bigger at load', url: 'index.html?bigger', width: 500, height: 500, touch: false, least: 380 },
  { name: 'large window, Bigger at load', url: 'index.html?bigger', width: 1000, height: 1000, touch: false, least: 880 },
  { name: 'large window', url: 'index.html', width: 1000, height: 1000, touch: false, size: 600 },
];

// Where everything the player needs is: the canvas and each visible control, in CSS pixels.
function measure() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const canvas = document.getElementById('canvas');
  const controls = Array.from(document.querySelectorAll('#pad, #actions button, #choices button, .tools button:not([hidden]), .tools label, #status'))
    .filter((element) => element.getBoundingClientRect().width > 0)
    .map((element) => ({ name: element.id || element.textContent.trim().slice(0, 12), ...box(element) }));
  return {
    canvas: box(canvas), pixels: [canvas.width, canvas.height], controls,
    touchShown: getComputedStyle(document.getElementById('pad')).display !== 'none',
    scrollWidth: document.documentElement.scrollWidth, bigger: document.getElementById('bigger').checked,
    failure: document.getElementById('failure') ? document.getElementById('failure').textContent : null,
  };
}

const overlaps = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

await run({ '/': pageDir }, async (browser, base) => {
  for (const c of CASES) {
    const page = await openPage(browser, `${base}/${c.url}`, {
      beforeLoad: (p) => p.setViewport({ width: c.width, height: c.height, hasTouch: c.touch, isMobile: c.touch, deviceScaleFactor: 1 }),
    });
    await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
    await page.waitForFrames(3);
    const m = await page.page.evaluate(measure);
    const label = `${c.name} (${c.width} x ${c.height})`;
    const side = m.canvas.width;
    check(Math.abs(m.canvas.width - m.canvas.height) < 1 && m.pixels[0] === 600 && m.pixels[1] === 600,
      `${label}: the canvas is a square (${side} px) showing its 600 x 600 pixels`);
    if (c.size) check(Math.abs(side - c.size) < 1, `${label}: the canvas is ${c.size} px`);
    else check(side >= c.least, `${label}: the canvas fills what the window leaves (${side} px, at least ${c.least})`);
    const outside = [{ name: 'canvas', ...m.canvas }, ...m.controls].filter((b) => b.left < 0 || b.top < 0 || b.right > c.width + 0.5 || b.bottom > c.height + 0.5);
    check(outside.length === 0 && m.scrollWidth <= c.width,
      `${label}: the canvas and every control lie inside the window${outside.length ? ' (outside: ' + outside.map((b) => b.name).join(', ') + ')' : ''}`);
    const covering = m.controls.filter((b) => overlaps(b, m.canvas));
    check(covering.length === 0, `${label}: no control covers the canvas${covering.length ? ' (' + covering.map((b) => b.name).join(', ') + ')' : ''}`);
    check(m.touchShown === c.touch, `${label}: the touch controls ${c.touch ? 'show' : 'stay hidden'}`);
    check(m.bigger === c.url.includes('bigger'), `${label}: Bigger is ${m.bigger ? '' : 'not '}ticked`);
    check(page.problems.length === 0, `${label}: no error reached the browser console ${page.problems.join('; ')}`);
    // Fitting the canvas as the window's bars change size is no fault of the game's.
    check(m.failure === null, `${label}: the page shows no failure${m.failure ? ' (' + m.failure + ')' : ''}`);

    if (c.name === 'large window') {
      // Bigger ticked by hand grows the canvas; a key pressed after that click still goes to the game (Space
      // starts it, the clock runs) and leaves the box as it was.
      await page.page.click('#bigger');
      const grown = await page.page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
      check(grown > 880, `${label}: Bigger ticked by hand grows the canvas to ${grown} px`);
      await page.press(' ');
      await page.page.keyboard.down('f');
      await page.waitForLine('t:', 5);
      await page.page.keyboard.up('f');
      const rates = page.lines.filter((line) => line.startsWith('t:')).map((line) => Number(line.slice(2).split(/\s+/)[0]));
      const still = await page.page.evaluate(() => document.getElementById('bigger').checked && document.activeElement === document.body);
      check(rates.slice(-3).every((rate) => rate > 0) && still,
        `${label}: after a click on Bigger, Space still starts the game and the box keeps its tick`);
      // The help button presses F1: the information screen stops the clock.
      await page.page.click('#help');
      await page.waitForFrames(3);
      await page.page.keyboard.down('f');
      await page.waitForLine('t:', page.count('t:') + 3);
      await page.page.keyboard.up('f');
      const paused = page.lines.filter((line) => line.startsWith('t:')).slice(-2).map((line) => Number(line.slice(2).split(/\s+/)[0]));
      check(page.count('PRESS SPACEBAR TO CONTINUE') === 2 && paused.every((rate) => rate === 0),
        `${label}: the Help button shows the information screen, as F1 does`);
    }
    await page.page.close();
  }
});
