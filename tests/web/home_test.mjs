// The page as a game's home: its title, description, icon and web app manifest (whose icons are there, of the
// sizes it names), the Sound button holding and letting go of the browser's sound output (remembered for the
// next visit), and the Full screen button showing the page with its controls on the whole screen.
// Usage: node home_test.mjs PAGE_DIR
import { check, openPage, run } from './browser.mjs';

const [pageDir] = process.argv.slice(2);

// A PNG's width and height, from its header.
function pngSize(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47];
  if (!signature.every((b, i) => bytes[i] === b)) return null;
  const view = Buffer.from(bytes);
  return [view.readUInt32BE(16), view.readUInt32BE(20)];
}

await run({ '/': pageDir }, async (browser, base) => {
  const page = await openPage(browser, `${base}/index.html`);
  await page.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await page.waitForFrames(3);

  const head = await page.page.evaluate(() => ({
    title: document.title,
    description: (document.querySelector('meta[name=description]') || {}).content || '',
    icon: (document.querySelector('link[rel=icon]') || {}).href,
    manifest: (document.querySelector('link[rel=manifest]') || {}).href,
  }));
  check(head.title === 'kabumi' && head.description.length > 40, `the page has a title and a description ("${head.description}")`);
  const files = await page.page.evaluate(async (head) => {
    const get = async (url) => {
      const response = await fetch(url);
      return { ok: response.ok, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) };
    };
    const manifest = await fetch(head.manifest).then((r) => r.json());
    const icons = [];
    for (const icon of manifest.icons || []) icons.push({ ...icon, ...(await get(new URL(icon.src, head.manifest))) });
    return { favicon: await get(head.icon), manifest, icons };
  }, head);
  check(files.favicon.ok && pngSize(files.favicon.bytes) !== null, 'the page\'s icon is a PNG it serves');
  const m = files.manifest;
  check(m.name === 'kabumi' && m.start_url && m.display === 'standalone' && m.background_color,
    'the web app manifest names the game, where it starts and how it shows');
  const wrong = files.icons.filter((icon) => {
    const size = pngSize(icon.bytes);
    return !icon.ok || !size || icon.sizes !== `${size[0]}x${size[1]}`;
  });
  check(files.icons.length > 0 && wrong.length === 0 && files.icons.some((icon) => parseInt(icon.sizes, 10) >= 192),
    `each of the manifest's ${files.icons.length} icons is a PNG of the size it names, one of them large enough to install the page by` +
    (wrong.length ? ' (wrong: ' + wrong.map((icon) => icon.src).join(', ') + ')' : ''));

  // Sound: the first key opens the device; the button holds it and lets it go, and says which.
  const state = () => page.page.evaluate(() => ({ context: SDL.audioContext ? SDL.audioContext.state : 'none', label: document.getElementById('sound').textContent }));
  await page.press(' ');
  await page.page.waitForFunction(() => window.SDL && SDL.audioContext && SDL.audioContext.state === 'running', { timeout: 60000 });
  await page.page.click('#sound');
  await page.page.waitForFunction(() => SDL.audioContext.state === 'suspended', { timeout: 60000 });
  const off = await state();
  check(off.context === 'suspended' && off.label === 'Sound: off', `Sound off holds the sound output (${off.context}, "${off.label}")`);
  await page.press('Enter');
  check((await state()).context === 'suspended', 'and a key pressed after it leaves the sound off');
  await page.page.click('#sound');
  await page.page.waitForFunction(() => SDL.audioContext.state === 'running', { timeout: 60000 });
  const on = await state();
  check(on.context === 'running' && on.label === 'Sound: on', `Sound on lets it play again (${on.context}, "${on.label}")`);
  await page.page.click('#sound');
  await page.page.waitForFunction(() => SDL.audioContext.state === 'suspended', { timeout: 60000 });

  // Full screen: the page's game, canvas and controls together.
  const screen = () => page.page.evaluate(() => ({
    element: document.fullscreenElement ? document.fullscreenElement.id : null,
    label: document.getElementById('fullscreen').textContent,
  }));
  await page.page.click('#fullscreen');
  await page.page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave full screen', { timeout: 60000 });
  const full = await screen();
  check(full.element === 'game', `Full screen shows the game with its controls (${full.element}, "${full.label}")`);
  await page.page.click('#fullscreen');
  await page.page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Full screen', { timeout: 60000 });
  const back = await screen();
  check(back.element === null, `and the button leaves full screen again ("${back.label}")`);
  check(page.problems.length === 0, 'no error reached the browser console ' + page.problems.join('; '));
  await page.page.close();

  // The next visit remembers the sound left off: its first key opens the device held.
  const next = await openPage(browser, `${base}/index.html`);
  await next.waitForLine('PRESS SPACEBAR TO CONTINUE');
  await next.waitForFrames(3);
  await next.press(' ');
  await next.page.waitForFunction(() => window.SDL && SDL.audioContext && SDL.audioContext.state !== 'running', { timeout: 60000 });
  await next.waitForFrames(5);
  const remembered = await next.page.evaluate(() => ({ context: SDL.audioContext.state, label: document.getElementById('sound').textContent }));
  check(remembered.context === 'suspended' && remembered.label === 'Sound: off', `the next visit starts with the sound off (${remembered.context})`);
  check(next.problems.length === 0, 'no error reached the browser console on the next visit ' + next.problems.join('; '));
});
