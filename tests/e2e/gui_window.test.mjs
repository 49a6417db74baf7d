// The web-GUI runtime end to end: build/gui-demo served on a free port, driven in chromium.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { binaryPath, eventually, launchBrowser, openWindow, startApp, startAppFor } from './lib/harness.mjs';

const demo = binaryPath('gui-demo');
const files = { 'css/demo.css': '#count { color: rgb(1, 2, 3); }\n' };
let browser;

before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const text = (page, selector) => page.locator(selector).textContent();
const waitText = (page, selector, expected) =>
  page.waitForFunction(([s, e]) => document.querySelector(s)?.textContent === e, [selector, expected]);

test('the set-up builds the page: title, style sheet, elements, text, classes, SVG', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const { page, errors, close } = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(close);
  assert.equal(await page.title(), 'gui demo');
  const facts = await page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    const link = document.querySelector('head link[rel="stylesheet"]');
    return {
      order: [...document.body.children].map((e) => e.id || e.tagName.toLowerCase()),
      link: link && { href: link.getAttribute('href'), type: link.getAttribute('type') },
      countColor: getComputedStyle(byId('count')).color,
      markupText: byId('markup').textContent,
      markupChildren: byId('markup').children.length,
      markupClass: byId('markup').getAttribute('class'),
      svgNamespace: byId('icon').namespaceURI,
      pathNamespace: byId('icon').firstElementChild.namespaceURI,
      viewBox: byId('icon').getAttribute('viewBox'),
      d: byId('icon').firstElementChild.getAttribute('d'),
      fill: byId('icon').firstElementChild.getAttribute('fill'),
      inputValue: byId('name').value,
      hoverStyle: [byId('hover').style.width, byId('hover').style.height],
    };
  });
  assert.deepEqual(facts.order, [
    'count', 'inc', 'lock', 'hover', 'name', 'greet', 'greeting', 'work', 'status', 'busy',
    'busyStatus', 'add', 'clear', 'clicked', 'list', 'markup', 'icon', 'fail', 'flood', 'floodText',
    'late', 'arm',
  ]);
  assert.deepEqual(facts.link, { href: '/static/css/demo.css', type: 'text/css' });
  assert.equal(facts.countColor, 'rgb(1, 2, 3)', 'the linked style sheet came from the static folder');
  assert.equal(facts.markupText, '<b>not bold</b>');
  assert.equal(facts.markupChildren, 0, 'text is never parsed as markup');
  assert.equal(facts.markupClass, 'three', 'setClass replaces the whole attribute');
  assert.equal(facts.svgNamespace, 'http://www.w3.org/2000/svg');
  assert.equal(facts.pathNamespace, 'http://www.w3.org/2000/svg');
  assert.deepEqual([facts.viewBox, facts.d, facts.fill], ['0 0 10 10', 'M0 0 L10 10', '#A00']);
  assert.equal(facts.inputValue, 'world');
  assert.deepEqual(facts.hoverStyle, ['200px', '40px']);
  assert.deepEqual(errors, []);
  await app.waitForLog(/window \d+ connected/);
});

test('a page load asks for nothing the server lacks: no console errors, no icon request', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const failures = [];
  const prepare = (page) => {
    page.on('console', (m) => m.type() === 'error' && failures.push(m.text()));
    page.on('response', (r) => r.status() >= 400 && failures.push(`${r.status()} ${r.url()}`));
  };
  const { page, errors, close } = await openWindow(browser, app.url, { ready: '#fail', prepare });
  t.after(close);
  // The icon is declared empty, so the browser fetches none (it would be a 404).
  assert.equal(await page.evaluate(() => document.querySelector('link[rel="icon"]')?.getAttribute('href')), 'data:,');
  await page.reload();
  await page.waitForSelector('#fail');
  assert.deepEqual(failures, []);
  assert.deepEqual(errors, []);
});

test('clicks, hover, typed input and the enabled state reach the handlers in order', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const { page, errors, close } = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(close);

  for (let i = 0; i < 5; i++) await page.click('#inc');
  await waitText(page, '#count', '5');

  await page.hover('#hover');
  await waitText(page, '#hover', 'inside 1');
  assert.equal(await page.locator('#hover').evaluate((e) => e.style.background), 'rgb(255, 255, 204)');
  assert.equal(await page.locator('#hover').evaluate((e) => e.style.width), '200px', 'other style pairs stay');
  await page.mouse.move(600, 600);
  await waitText(page, '#hover', 'outside');
  await page.hover('#hover');
  await waitText(page, '#hover', 'inside 2');

  // Every edit is reported before the click that follows it.
  await page.fill('#name', '');
  await page.locator('#name').pressSequentially('数独 Ada');
  await page.click('#greet');
  await waitText(page, '#greeting', 'hello 数独 Ada');

  await page.click('#lock');
  await waitText(page, '#lock', 'unlock');
  assert.equal(await page.locator('#inc').isDisabled(), true);
  await page.click('#lock');
  await waitText(page, '#lock', 'lock');
  assert.equal(await page.locator('#inc').isDisabled(), false);
  await page.click('#inc');
  await waitText(page, '#count', '6');
  assert.deepEqual(errors, []);
});

test('a deferred action shows "working" first and its result after', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const { page, close } = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(close);
  // Record every text the status label shows.
  await page.evaluate(() => {
    window.seen = [];
    const status = document.getElementById('status');
    new MutationObserver(() => window.seen.push(status.textContent)).observe(status, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
  await page.click('#work');
  await waitText(page, '#status', 'result 42');
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen.filter((s, i) => s !== seen[i - 1]), ['working', 'result 42']);
});

test('removed elements and their handlers go; the list keeps working', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const { page, errors, close } = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(close);
  const items = () => page.locator('#list .item').allTextContents();
  for (let i = 0; i < 3; i++) await page.click('#add');
  await eventually(async () => (await items()).length === 3, { what: 'three items' });
  await page.click('#list .item >> text=item 2');
  await waitText(page, '#clicked', 'item 2 clicked');
  await eventually(async () => (await items()).join() === 'item 1,item 3', { what: 'item 2 removed' });
  await page.click('#clear');
  await eventually(async () => (await items()).length === 0, { what: 'list cleared' });
  await page.click('#add');
  await eventually(async () => (await items()).join() === 'item 4', { what: 'item 4 added' });
  await page.click('#list .item');
  await waitText(page, '#clicked', 'item 4 clicked');
  assert.deepEqual(errors, []);
});

test('a second window has its own state, and a long computation in one stalls no other', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const a = await openWindow(browser, app.url, { ready: '#fail' });
  const b = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(() => Promise.all([a.close(), b.close()]));

  await a.page.click('#inc');
  await a.page.click('#inc');
  await waitText(a.page, '#count', '2');
  assert.equal(await text(b.page, '#count'), '0');
  await b.page.click('#inc');
  await waitText(b.page, '#count', '1');
  assert.equal(await text(a.page, '#count'), '2');

  // Window A computes for 2 s on its strand; B answers meanwhile.
  await a.page.click('#busy');
  await b.page.click('#inc');
  await waitText(b.page, '#count', '2');
  assert.equal(await text(a.page, '#busyStatus'), '', 'B answered while A was still computing');
  await waitText(a.page, '#busyStatus', 'finished');
  await a.page.click('#inc');
  await waitText(a.page, '#count', '3');
});

test('a handler that throws ends only its window; the page reloads with fresh state', async (t) => {
  const app = await startAppFor(t, demo, { files });
  const a = await openWindow(browser, app.url, { ready: '#fail' });
  const b = await openWindow(browser, app.url, { ready: '#fail' });
  t.after(() => Promise.all([a.close(), b.close()]));
  await a.page.click('#inc');
  await waitText(a.page, '#count', '1');
  await b.page.click('#inc');
  await waitText(b.page, '#count', '1');

  const reloaded = a.page.waitForEvent('load', { timeout: 15000 });
  await a.page.click('#fail');
  await app.waitForLog(/window \d+ closed: .*demo failure/);
  await reloaded;
  await a.page.waitForSelector('#fail');
  assert.equal(await text(a.page, '#count'), '0', 'the reloaded page is a new window');
  await a.page.click('#inc');
  await waitText(a.page, '#count', '1');

  await b.page.click('#inc');
  await waitText(b.page, '#count', '2');
});

test('after the server restarts on the same port the page reloads into a new window', async (t) => {
  const first = await startApp(demo, { files, keepDir: true });
  t.after(() => rmSync(first.dir, { recursive: true, force: true }));
  t.after(() => first.stop());
  const { page, close } = await openWindow(browser, first.url, { ready: '#fail' });
  t.after(close);
  await page.click('#inc');
  await waitText(page, '#count', '1');

  await first.stop();
  // The page retries with backoff while nobody listens; give it a moment of failures.
  await new Promise((r) => setTimeout(r, 1200));
  const second = await startAppFor(t, demo, { dir: first.dir, port: first.port });
  assert.equal(second.port, first.port);
  await second.waitForLog(/window \d+ connected/, 20000);
  await page.waitForSelector('#fail');
  await waitText(page, '#count', '0');
  await page.click('#inc');
  await waitText(page, '#count', '1');
});
