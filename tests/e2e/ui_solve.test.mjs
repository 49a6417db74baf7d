// Solve runs and answer browsing end to end: the real program in chromium.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { binaryPath, buildDir, launchBrowser, openWindow, repoRoot, startAppFor } from './lib/harness.mjs';

const program = binaryPath('sudoku-solver');
const files = { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) };
let browser;

before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Every log repeats the same ids, so places inside a log go by position in its tree.
const logs = '#solveLogsScrollPanel > #logPanel';
const log = (n) => `${logs}:nth-child(${n})`;
const header = (n) => `${log(n)} > div:nth-child(2)`;
const parts = {
  number: (n) => `${header(n)} > label:nth-child(1)`,
  state: (n) => `${header(n)} > div > div:nth-child(1) > label:nth-child(1)`,
  time: (n) => `${header(n)} > div > div:nth-child(1) > label:nth-child(2)`,
  found: (n) => `${header(n)} > div > div:nth-child(2) > label:nth-child(2)`,
  limit: (n) => `${header(n)} > div > div:nth-child(2) > label:nth-child(3)`,
  remove: (n) => `${header(n)} > #deleteThisLogButton`,
  open: (n) => `${log(n)} > #showSolveBoardButton`,
  answers: (n) => `${log(n)} > div:nth-child(4)`,
  place: (n) => `${log(n)} > div:nth-child(4) > div:nth-child(2) > label`,
  nav: (n, i) => `${log(n)} > div:nth-child(4) > div:nth-child(2) > button:nth-of-type(${i})`,
};
const [first, prev, next, last] = [1, 2, 3, 4];

async function openMain(t, app) {
  const win = await openWindow(browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(win.close);
  return win;
}

const textOf = (page, sel) => page.locator(sel).textContent();
const logNumbers = (page) => page.$$eval(`${logs} > div:nth-child(2) > label:nth-child(1)`, (ls) => ls.map((l) => l.textContent));
const count = (page) => page.evaluate(() => document.getElementById('solveLogsPanel').children[0].textContent);

// Clicks the solve button and waits until the new log (the n-th) shows its results.
async function solve(page, n) {
  await page.click('#startSolveButton');
  await page.waitForFunction((s) => document.querySelector(s)?.textContent.startsWith('計算所要時間:'), parts.time(n));
}

async function step(page, n, button, want) {
  await page.click(parts.nav(n, button));
  await page.waitForFunction(([s, t]) => document.querySelector(s).textContent === t, [parts.place(n), want]);
}

test('solving the empty board gives LogNo.1 with 100 answers and the time taken', async (t) => {
  const app = await startAppFor(t, program, { files });
  const { page, errors } = await openMain(t, app);
  await solve(page, 1);
  assert.deepEqual(await logNumbers(page), ['LogNo.1']);
  assert.equal(await textOf(page, parts.found(1)), '100');
  assert.equal(await textOf(page, parts.limit(1)), '件 / 100件まで');
  assert.equal(await textOf(page, parts.state(1)), '');
  assert.match(await textOf(page, parts.time(1)), /^計算所要時間:\d+(\.\d{0,11}[1-9])?秒$/);
  assert.equal(await count(page), '1');
  assert.equal(await page.locator(parts.answers(1)).isVisible(), false);
  assert.deepEqual(errors, []);
});

test('the answer viewer opens, steps, closes and reopens at the same place', async (t) => {
  const app = await startAppFor(t, program, { files });
  const { page, errors } = await openMain(t, app);
  await solve(page, 1);
  await page.click(parts.open(1));
  await page.locator(parts.answers(1)).waitFor({ state: 'visible' });
  assert.equal(await textOf(page, parts.place(1)), '1 / 100');
  const digits = () =>
    page.$$eval(`${parts.answers(1)} #sudokuGridCellLabel`, (ls) => ls.map((l) => l.textContent).join(''));
  const firstBoard = await digits();
  assert.match(firstBoard, /^[1-9]{81}$/);
  for (const want of ['2 / 100', '3 / 100', '4 / 100']) await step(page, 1, next, want);
  assert.notEqual(await digits(), firstBoard);
  await step(page, 1, first, '1 / 100');
  assert.equal(await digits(), firstBoard);
  await step(page, 1, last, '100 / 100');
  await page.click(parts.open(1));
  await page.locator(parts.answers(1)).waitFor({ state: 'hidden' });
  await page.click(parts.open(1));
  await page.locator(parts.answers(1)).waitFor({ state: 'visible' });
  assert.equal(await textOf(page, parts.place(1)), '100 / 100');
  assert.equal(await page.locator(`${parts.open(1)} > svg`).getAttribute('class'), 'verticalReverseIcon');
  assert.deepEqual(errors, []);
});

test('deleting a log keeps the others and their numbers; clearing all starts again at 1', async (t) => {
  const app = await startAppFor(t, program, { files });
  const { page, errors } = await openMain(t, app);
  for (const n of [1, 2, 3]) await solve(page, n);
  assert.deepEqual(await logNumbers(page), ['LogNo.1', 'LogNo.2', 'LogNo.3']);
  await page.click(parts.remove(2));
  await page.waitForFunction((s) => document.querySelectorAll(s).length === 2, logs);
  assert.deepEqual(await logNumbers(page), ['LogNo.1', 'LogNo.3']);
  assert.equal(await count(page), '2');
  await solve(page, 3);
  assert.deepEqual(await logNumbers(page), ['LogNo.1', 'LogNo.3', 'LogNo.4']);
  await page.click('#trashLogButton');
  await page.waitForFunction((s) => document.querySelectorAll(s).length === 0, logs);
  assert.equal(await count(page), '0');
  await solve(page, 1);
  assert.deepEqual(await logNumbers(page), ['LogNo.1']);
  assert.equal(await count(page), '1');
  assert.deepEqual(errors, []);
});

test('a second window keeps its own logs', async (t) => {
  const app = await startAppFor(t, program, { files });
  const a = await openMain(t, app);
  const b = await openMain(t, app);
  await solve(a.page, 1);
  await solve(a.page, 2);
  assert.deepEqual(await logNumbers(b.page), []);
  assert.equal(await count(b.page), '0');
  await solve(b.page, 1);
  assert.deepEqual(await logNumbers(b.page), ['LogNo.1']);
  assert.deepEqual(await logNumbers(a.page), ['LogNo.1', 'LogNo.2']);
  assert.deepEqual([...a.errors, ...b.errors], []);
});

test('screenshot of a board with an open log viewer', async (t) => {
  const app = await startAppFor(t, program, { files });
  const { page } = await openMain(t, app);
  await page.setViewportSize({ width: 1100, height: 720 });
  // a few givens, so that the answers differ from the empty board's
  for (const [r, c, d] of [[0, 0, 5], [1, 4, 3], [4, 4, 7], [8, 8, 1]]) {
    const cell = `#sudokuGridParentPanel > #sudokuGridAreaPanel:nth-child(${Math.floor(r / 3) * 3 + Math.floor(c / 3) + 1}) > #sudokuGridCellPanel:nth-child(${(r % 3) * 3 + (c % 3) + 1})`;
    await page.click(`${cell} #sudokuGridCellSubCellPanel:nth-child(${d}) > #sudokuGridCellSubCellLabel`);
    await page.waitForFunction(([s, v]) => document.querySelector(s).textContent === v, [`${cell} > #sudokuGridCellLabel`, String(d)]);
  }
  await solve(page, 1);
  await solve(page, 2);
  await page.click(parts.open(1));
  await step(page, 1, next, '2 / 100');
  await page.mouse.move(0, 0);
  const dir = join(buildDir, 'screenshots');
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, 'solve-log-viewer.png') });
});
