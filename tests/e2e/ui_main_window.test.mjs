// The main window end to end: the real program served on a free port, driven in chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { binaryPath, buildDir, eventually, openWindow, runToExit, startAppFor } from './lib/harness.mjs';
import { sharedBrowser, styledFiles, cell, valueLabel, candidate, enter } from './lib/board.mjs';

const program = binaryPath('sudoku-solver');
const files = styledFiles();
const title = '数独ソルバKivaro! ver0.3.8';
const shared = sharedBrowser();

async function cellState(page, r, c) {
  return page.evaluate(
    ([value, cellSel]) => {
      const label = document.querySelector(value);
      const panel = document.querySelector(cellSel).children[1];
      return {
        text: label.textContent,
        shown: getComputedStyle(label).display !== 'none',
        color: getComputedStyle(label).color,
        candidatesShown: getComputedStyle(panel).display !== 'none',
      };
    },
    [valueLabel(r, c), cell(r, c)],
  );
}

async function clear(page, r, c) {
  await page.click(valueLabel(r, c));
  await page.waitForFunction((s) => document.querySelector(s).textContent === '', valueLabel(r, c));
}

const solveEnabled = (page) => page.evaluate(() => !document.getElementById('startSolveButton').disabled);

async function openMain(t) {
  const app = await startAppFor(t, program, { files });
  const win = await openWindow(shared.browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(win.close);
  return { app, ...win };
}

test('the page is titled and laid out as a 9x9 board beside the log column', async (t) => {
  const { page, errors } = await openMain(t);
  assert.equal(await page.title(), title);
  const facts = await page.evaluate(() => {
    const board = document.getElementById('sudokuGridParentPanel');
    const first = board.querySelector('#sudokuGridCellPanel');
    const rect = (e) => e.getBoundingClientRect();
    return {
      top: [...document.body.children].map((e) => e.id),
      areas: board.children.length,
      cells: board.querySelectorAll('#sudokuGridCellPanel').length,
      square: Math.abs(rect(first).width - rect(first).height) < 1,
      boardLeftOfLogs: rect(board).right <= rect(document.getElementById('sudokuAnalysePanel')).left,
      // 3 x 3 areas: the first three areas stand in one row
      areaRow: [...board.children].slice(0, 3).map((a) => Math.round(rect(a).top)),
      candidatesVisible: getComputedStyle(first.children[1]).display,
      subCellWidth: first.children[1].children[0].style.width,
      arrowFlipped: getComputedStyle(document.querySelector('.verticalReverseIcon')).transform,
      solveEnabled: !document.getElementById('startSolveButton').disabled,
      logCount: document.getElementById('solveLogsPanel').textContent,
    };
  });
  assert.deepEqual(facts.top, ['mainSudokuViewPanel', 'sudokuAnalysePanel']);
  assert.equal(facts.areas, 9);
  assert.equal(facts.cells, 81);
  assert.ok(facts.square, 'cells are square');
  assert.ok(facts.boardLeftOfLogs, 'the log column stands beside the board');
  assert.equal(new Set(facts.areaRow).size, 1);
  assert.equal(facts.candidatesVisible, 'flex');
  assert.equal(facts.subCellWidth, '33.3333%');
  assert.equal(facts.arrowFlipped, 'matrix(1, 0, 0, -1, 0, 0)');
  assert.ok(facts.solveEnabled);
  assert.equal(facts.logCount, '0件のログを表示中');
  assert.deepEqual(errors, []);
});

test('digits are entered from the candidates; a clash turns both red and disables solving', async (t) => {
  const { page, errors } = await openMain(t);
  await enter(page, 0, 0, 5);
  await enter(page, 4, 4, 7);
  assert.deepEqual(await cellState(page, 0, 0), {
    text: '5', shown: true, color: 'rgb(0, 0, 0)', candidatesShown: false,
  });
  // the 5 is excluded (transparent) in the peers, not elsewhere
  const colour = (sel) => page.evaluate((s) => getComputedStyle(document.querySelector(s)).color, sel);
  assert.equal(await colour(candidate(0, 8, 5)), 'rgba(0, 0, 0, 0)');
  assert.equal(await colour(candidate(4, 8, 5)), 'rgb(170, 170, 170)');
  assert.ok(await solveEnabled(page));

  await enter(page, 0, 8, 5); // an excluded digit is entered all the same
  assert.equal((await cellState(page, 0, 0)).color, 'rgb(170, 0, 0)');
  assert.equal((await cellState(page, 0, 8)).color, 'rgb(170, 0, 0)');
  assert.equal((await cellState(page, 4, 4)).color, 'rgb(0, 0, 0)');
  assert.equal(await solveEnabled(page), false);

  await clear(page, 0, 8); // clearing one digit ends the clash
  assert.deepEqual(await cellState(page, 0, 8), {
    text: '', shown: false, color: 'rgb(0, 0, 0)', candidatesShown: true,
  });
  assert.equal((await cellState(page, 0, 0)).color, 'rgb(0, 0, 0)');
  assert.ok(await solveEnabled(page));
  assert.deepEqual(errors, []);
});

test('hovering highlights the element under the mouse', async (t) => {
  const { page } = await openMain(t);
  const background = (sel) => page.evaluate((s) => document.querySelector(s).style.background, sel);
  await page.hover(candidate(2, 2, 3));
  await page.waitForFunction((s) => document.querySelector(s).style.background !== '', candidate(2, 2, 3));
  assert.equal(await background(candidate(2, 2, 3)), 'rgb(255, 255, 204)');
  await page.hover(candidate(2, 2, 4));
  await page.waitForFunction((s) => document.querySelector(s).style.background === 'transparent', candidate(2, 2, 3));
});

test('the three analysis-mode buttons report nothing to the program', async (t) => {
  const app = await startAppFor(t, program, { files });
  const context = await shared.browser.newContext();
  t.after(() => context.close());
  const page = await context.newPage();
  const events = []; // the user actions that the page reports, in order
  page.on('websocket', (ws) =>
    ws.on('framesent', ({ payload }) => {
      const message = JSON.parse(String(payload));
      if (message.t === 'e') events.push(message);
    }),
  );
  await page.goto(app.url);
  await page.waitForSelector('#sudokuGridParentPanel');
  const before = await page.evaluate(() => document.getElementById('sudokuAnalysePanel').outerHTML);
  for (const text of ['解き方解説(未)', '解答計算', '作成支援(未)']) {
    await page.click(`#analyseModeSelectPanel > button:text-is("${text}")`);
  }
  // A candidate click afterwards: the mouse entering it and its click are all that is reported.
  await enter(page, 0, 0, 5);
  const click = await eventually(() => events.find((e) => e.k === 'click'), { what: 'the candidate click' });
  assert.deepEqual(events.map((e) => [e.h, e.k]), [[click.h, 'mouseenter'], [click.h, 'click']]);
  const after = await page.evaluate(() => document.getElementById('sudokuAnalysePanel').outerHTML);
  assert.equal(after, before);
});

test('a reload gives a fresh, empty board; two windows have their own boards', async (t) => {
  const { app, page } = await openMain(t);
  await enter(page, 3, 3, 9);
  await enter(page, 3, 4, 9);
  const other = await openWindow(shared.browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(other.close);
  assert.equal((await cellState(other.page, 3, 3)).text, '');
  assert.ok(await solveEnabled(other.page));
  assert.equal(await solveEnabled(page), false);

  await page.reload();
  await page.waitForSelector('#sudokuGridParentPanel');
  const texts = await page.evaluate(() =>
    [...document.querySelectorAll('#sudokuGridCellLabel')].map((e) => e.textContent).join(''),
  );
  assert.equal(texts, '');
  assert.ok(await solveEnabled(page));
});

test('the port argument is read as a whole integer; the runtime refuses one out of range', async (t) => {
  // " (0x0) " reads as 0: any free port
  const app = await startAppFor(t, program, { files, args: () => [' (0x0) ', 'ignored'] });
  assert.match(app.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  assert.notEqual(app.port, 8023);
  // 18446744073709551615 is 2^64 - 1, which wraps to -1
  for (const arg of ['-1', '70000', '18446744073709551615']) {
    const { code } = await runToExit(program, [arg]);
    assert.equal(code, 2, arg);
  }
});

test('without an argument the port is 8023, whatever PORT says', async (t) => {
  // Skipped when something else holds 8023 on this machine.
  const free = await new Promise((resolve) => {
    const probe = createServer().once('error', () => resolve(false));
    probe.listen(8023, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
  if (!free) return t.skip('port 8023 is in use');
  const app = await startAppFor(t, program, { files, args: () => [], env: { PORT: '0' } });
  assert.equal(app.port, 8023);
});

test('without the style sheet the page is unstyled but works the same', async (t) => {
  const app = await startAppFor(t, program);
  const { page, errors, close } = await openWindow(shared.browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(close);
  await enter(page, 8, 8, 4);
  await enter(page, 8, 0, 4);
  assert.equal((await cellState(page, 8, 8)).color, 'rgb(170, 0, 0)');
  assert.equal(await solveEnabled(page), false);
  assert.deepEqual(errors, []);
});

test('screenshot of the main window with a few digits and a clash', async (t) => {
  const { page } = await openMain(t);
  await page.setViewportSize({ width: 1100, height: 640 });
  for (const [r, c, d] of [[0, 0, 5], [0, 4, 3], [1, 7, 9], [2, 2, 8], [4, 4, 7], [6, 1, 2], [8, 8, 1], [3, 4, 3]]) {
    await enter(page, r, c, d);
  }
  await page.mouse.move(0, 0);
  const dir = join(buildDir, 'screenshots');
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, 'main-window.png') });
});
