// The page's pictures for the README, into OUT_DIR: web_page.png, the page in a desktop browser's tab with its
// console open, and web_phone.png, a 390 x 844 touch screen with a game started and walked with the on-screen
// controls, a bomb just dropped.
// Usage: node tools/web_shot/shots.mjs PAGE_DIR OUT_DIR   (tests/web's npm packages: npm ci --prefix tests/web)
import path from 'node:path';
import { openPage, run } from '../../tests/web/browser.mjs';

const [pageDir, outDir] = process.argv.slice(2);

await run({ '/': pageDir }, async (browser, base) => {
  const desk = await openPage(browser, `${base}/index.html?console`, {
    beforeLoad: (p) => p.setViewport({ width: 640, height: 920, deviceScaleFactor: 1 }),
  });
  await desk.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await desk.waitForFrames(3);
  await desk.press('-');
  await desk.waitForLine('Volume:');
  // Until the volume meter the key showed has gone again.
  await desk.waitForFrames(200);
  await desk.page.screenshot({ path: path.join(outDir, 'web_page.png') });
  await desk.page.close();

  const page = await openPage(browser, `${base}/index.html`, {
    beforeLoad: (p) => p.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1 }),
  });
  const spot = async (selector, dx = 0, dy = 0) => {
    const box = await (await page.page.$(selector)).boundingBox();
    return [box.x + box.width / 2 * (1 + dx), box.y + box.height / 2 * (1 + dy)];
  };
  const touch = page.page.touchscreen;
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);
  await touch.tap(...await spot('#choices [data-key=" "]'));
  await page.waitForFrames(10);
  // Right along the top row, then a bomb with the pad still held: the picture shows a pad arrow and Bomb held.
  const finger = await touch.touchStart(...await spot('#pad', 0.75, 0));
  await page.waitForFrames(25);
  const thumb = await touch.touchStart(...await spot('#bomb'));
  await page.waitForFrames(4);
  await page.page.screenshot({ path: path.join(outDir, 'web_phone.png') });
  await thumb.end();
  await finger.end();
});
