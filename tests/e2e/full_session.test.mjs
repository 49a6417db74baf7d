// A user's whole session end to end: enter a puzzle, solve it, browse its answers, keep the board
// in a file, clear and load it back, solve again, delete and clear logs, and reload the page.
// Screenshots of each state go to build/screenshots/session-*.png.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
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

// A puzzle with exactly two answers: the first 73 cells of a well-known puzzle (27 givens),
// the rest left open.
const puzzle = '53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5.........';

const cell = (r, c) =>
  `#mainSudokuGridPanel #sudokuGridParentPanel > #sudokuGridAreaPanel:nth-child(${Math.floor(r / 3) * 3 + Math.floor(c / 3) + 1})` +
  ` > #sudokuGridCellPanel:nth-child(${(r % 3) * 3 + (c % 3) + 1})`;
const valueLabel = (r, c) => `${cell(r, c)} > #sudokuGridCellLabel`;
const candidate = (r, c, d) =>
  `${cell(r, c)} #sudokuGridCellSubCellPanel:nth-child(${d}) > #sudokuGridCellSubCellLabel`;

// The main board's digits as 81 characters, '.' for an empty cell.
const boardText = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#mainSudokuGridPanel #sudokuGridCellPanel')]
      .map((p) => ({ p, t: p.querySelector('#sudokuGridCellLabel').textContent }))
      .map(({ t }) => t || '.'),
  );
// Cells come area by area in the document; this puts them in row-major order.
function rowMajor(areaOrder) {
  const out = new Array(81);
  areaOrder.forEach((t, i) => {
    const area = Math.floor(i / 9);
    const place = i % 9;
    const r = Math.floor(area / 3) * 3 + Math.floor(place / 3);
    const c = (area % 3) * 3 + (place % 3);
    out[r * 9 + c] = t;
  });
  return out.join('');
}
const mainBoard = async (page) => rowMajor(await boardText(page));

const logs = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#solveLogsScrollPanel > #logPanel')].map((panel) => ({
      no: panel.children[1].children[0].textContent,
      status: panel.children[1].children[1].textContent,
    })),
  );
const logCount = (page) => page.evaluate(() => document.getElementById('solveLogsPanel').textContent);

async function shot(page, name) {
  const dir = join(buildDir, 'screenshots');
  mkdirSync(dir, { recursive: true });
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(dir, `session-${name}.png`) });
}

async function solve(page, expectedLogs) {
  await page.click('#startSolveButton');
  await page.waitForFunction(
    (n) => {
      const panels = document.querySelectorAll('#solveLogsScrollPanel > #logPanel');
      return panels.length === n && panels[n - 1].textContent.includes('計算所要時間:');
    },
    expectedLogs,
  );
}

async function openDialog(page, button) {
  await page.click(button);
  await page.waitForSelector('#dialogBackGrayoutPanel');
}
const actionButton = '#dialogActionPanel > button.dialogButton >> nth=0';

test('a whole session: enter, solve, browse, save, clear, load, solve, delete, clear logs, reload', async (t) => {
  const app = await startAppFor(t, program, { files });
  const win = await openWindow(browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(win.close);
  const { page, errors } = win;
  await page.setViewportSize({ width: 1280, height: 800 });

  // 1. Enter the puzzle by clicking candidates.
  for (let i = 0; i < 81; ++i) {
    if (puzzle[i] === '.') continue;
    const [r, c] = [Math.floor(i / 9), i % 9];
    await page.click(candidate(r, c, Number(puzzle[i])));
    await page.waitForFunction(([s, d]) => document.querySelector(s).textContent === d, [valueLabel(r, c), puzzle[i]]);
  }
  assert.equal(await mainBoard(page), puzzle);
  await shot(page, '1-entered');

  // 2. Solve: one log with two answers.
  await solve(page, 1);
  let shown = await logs(page);
  assert.equal(shown[0].no, 'LogNo.1');
  assert.match(shown[0].status, /^計算所要時間:\d+(\.\d+)?秒探索:2件 \/ 100件まで$/);
  assert.equal(await logCount(page), '1件のログを表示中');

  // 3. Open the viewer and step to the last answer.
  const firstLog = '#solveLogsScrollPanel > #logPanel >> nth=0';
  await page.locator(firstLog).locator('#showSolveBoardButton').click();
  await page.locator(firstLog).locator('.showControlButton >> nth=3').click();
  await page.waitForFunction(() =>
    document.querySelector('#solveLogsScrollPanel > #logPanel').textContent.includes('2 / 2'),
  );
  const answer = await page.evaluate(() =>
    [...document.querySelectorAll('#solveLogsScrollPanel > #logPanel #solveSudokuPanel #sudokuGridCellLabel')]
      .map((l) => l.textContent),
  );
  assert.equal(answer.length, 81);
  assert.ok(answer.every((d) => /^[1-9]$/.test(d)), 'the last answer is a complete board');
  await shot(page, '2-solved-viewer');

  // 4. Save the board under a name with a blank and Japanese characters.
  await openDialog(page, 'button:has-text("盤面をセーブ")');
  await shot(page, '3-save-dialog');
  await page.fill('#dialogActionFileNameInput', 'セッション 1');
  await page.locator(actionButton).click();
  await page.waitForSelector('#dialogBackGrayoutPanel', { state: 'detached' });
  assert.ok(existsSync(join(app.dir, 'data', 'セッション 1.board')));

  // 5. Clear the board.
  await page.click('button:has-text("盤面を初期化")');
  await page.waitForFunction(
    () => [...document.querySelectorAll('#mainSudokuGridPanel #sudokuGridCellLabel')].every((l) => l.textContent === ''),
  );
  await shot(page, '4-cleared');

  // 6. Load it back through the dialog's file entry.
  await openDialog(page, 'button:has-text("盤面をロード")');
  await page.locator('#dialogFileNamePanel', { hasText: 'セッション 1.board' }).click();
  await page.waitForFunction(() => document.getElementById('dialogActionFileNameInput').value === 'セッション 1');
  await shot(page, '5-load-dialog');
  await page.locator(actionButton).click();
  await page.waitForSelector('#dialogBackGrayoutPanel', { state: 'detached' });
  assert.equal(await mainBoard(page), puzzle);

  // 7. Solve again: the second log.
  await solve(page, 2);
  shown = await logs(page);
  assert.deepEqual(shown.map((l) => l.no), ['LogNo.1', 'LogNo.2']);
  assert.equal(await logCount(page), '2件のログを表示中');
  await shot(page, '6-two-logs');

  // 8. Delete the first log: the second keeps its number.
  await page.locator(firstLog).locator('#deleteThisLogButton').click();
  await page.waitForFunction(() => document.querySelectorAll('#solveLogsScrollPanel > #logPanel').length === 1);
  assert.deepEqual((await logs(page)).map((l) => l.no), ['LogNo.2']);
  assert.equal(await logCount(page), '1件のログを表示中');

  // 9. Clear all logs.
  await page.click('#trashLogButton');
  await page.waitForFunction(() => document.querySelectorAll('#solveLogsScrollPanel > #logPanel').length === 0);
  assert.equal(await logCount(page), '0件のログを表示中');
  assert.equal(await mainBoard(page), puzzle, 'clearing the logs leaves the board');
  await shot(page, '7-logs-cleared');

  // 10. A reload is a fresh window: empty board, no logs; the board file stays.
  await page.reload();
  await page.waitForSelector('#sudokuGridParentPanel');
  assert.equal(await mainBoard(page), '.'.repeat(81));
  assert.equal(await logCount(page), '0件のログを表示中');
  assert.ok(existsSync(join(app.dir, 'data', 'セッション 1.board')));
  await shot(page, '8-reloaded');
  assert.deepEqual(errors, []);
});
