// Browser benchmark of the board file dialog against build/sudoku-solver on loopback, with
// 1,000 board files in data/:
//  - click on "盤面をロード" -> the dialog with its 1,000 entries painted
//  - click on the action button "読み込む" -> the loaded board painted (dialog gone), and
//    the same up to the moment the new board is in the page, before its frame
// "Painted" is the first frame after the change: a requestAnimationFrame callback, then a
// task after it (the frame has been produced by then).
// Prints medians; never fails the build (errors are printed, the exit status stays 0).
// Usage: node bench/browser/ui_files.mjs [runs=40] [files=1000]
import { readFileSync } from 'node:fs';
import { stats } from './stats.mjs';
import { join } from 'node:path';
import { binaryPath, launchBrowser, repoRoot, startApp } from '../../tests/e2e/lib/harness.mjs';

const runs = Number(process.argv[2] ?? 40);
const fileCount = Number(process.argv[3] ?? 1000);

const fmt = (x) => x.toFixed(2);

// A puzzle of 24 givens, the same in every file.
const puzzle = [
  '5,3, , ,7, , , , ',
  '6, , ,1,9,5, , , ',
  ' ,9,8, , , , ,6, ',
  '8, , , ,6, , , ,3',
  '4, , ,8, ,3, , ,1',
  '7, , , ,2, , , ,6',
  ' ,6, , , , ,2,8, ',
  ' , , ,4,1,9, , ,5',
  ' , , , ,8, , ,7,9',
].join('\n');

const files = { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) };
for (let i = 0; i < fileCount; i++) files[`data/問題 ${String(i).padStart(4, '0')}.board`] = puzzle;

// One timed open and one timed load, measured in the page from the click to the frame after.
function openAndLoad(page, expectedEntries) {
  return page.evaluate(async (entries) => {
    const painted = () =>
      new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));
    const until = (test) =>
      new Promise((resolve) => {
        if (test()) return resolve();
        const observer = new MutationObserver(() => {
          if (test()) {
            observer.disconnect();
            resolve();
          }
        });
        observer.observe(document.body, { childList: true, subtree: true });
      });
    const loadButton = [...document.querySelectorAll('#boardOperationButtonPanel > button')][1];
    const oldBoard = document.querySelector('#mainSudokuGridPanel > #sudokuGridParentPanel');

    let t0 = performance.now();
    loadButton.click();
    await until(() => document.querySelectorAll('#dialogFileNamePanel').length === entries);
    const dialog = (await painted()) - t0;

    // Pick the last entry (not timed), then load it.
    const list = document.querySelectorAll('#dialogFileNamePanel');
    list[list.length - 1].click();
    const input = document.getElementById('dialogActionFileNameInput');
    while (input.value === '') await new Promise((r) => setTimeout(r, 1)); // no mutation to observe
    const action = document.querySelector('#dialogActionPanel > button.dialogButton');
    t0 = performance.now();
    action.click();
    await until(() => {
      const board = document.querySelector('#mainSudokuGridPanel > #sudokuGridParentPanel');
      return board && board !== oldBoard && !document.getElementById('dialogBackGrayoutPanel');
    });
    const applied = performance.now() - t0;
    const load = (await painted()) - t0;
    return { dialog, load, applied };
  }, expectedEntries);
}

// For scale: the browser alone putting a copy of the board in its place, to its frame.
function copyBoardTimes(page, n) {
  return page.evaluate(async (count) => {
    const painted = () =>
      new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));
    const panel = document.getElementById('mainSudokuGridPanel');
    const out = [];
    for (let i = 0; i < count; i++) {
      const copy = panel.firstChild.cloneNode(true);
      await painted();
      const t0 = performance.now();
      panel.replaceChildren(copy);
      out.push((await painted()) - t0);
    }
    return out;
  }, n);
}

let app;
let browser;
try {
  app = await startApp(binaryPath('sudoku-solver'), { files });
  browser = await launchBrowser();
  const context = await browser.newContext();
  const page = await context.newPage();
  const frames = [];
  page.on('websocket', (ws) => ws.on('framereceived', (f) => frames.push(Buffer.byteLength(f.payload))));
  await page.goto(app.url);
  await page.waitForFunction(() => document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729);

  for (let i = 0; i < 3; i++) await openAndLoad(page, fileCount); // warm-up
  const dialog = [];
  const load = [];
  const applied = [];
  frames.length = 0;
  for (let i = 0; i < runs; i++) {
    const one = await openAndLoad(page, fileCount);
    dialog.push(one.dialog);
    load.push(one.load);
    applied.push(one.applied);
  }
  const biggest = Math.max(...frames);
  const copies = stats(await copyBoardTimes(page, runs));
  await context.close();

  const d = stats(dialog);
  const l = stats(load);
  console.log(`load button -> dialog with ${fileCount} entries painted: median ${fmt(d.median)} ms, p90 ${fmt(d.p90)} ms, min ${fmt(d.min)} ms (n=${d.n}; target 50 ms)`);
  console.log(`action button -> loaded board painted: median ${fmt(l.median)} ms, p90 ${fmt(l.p90)} ms, min ${fmt(l.min)} ms (n=${l.n}; target 20 ms)`);
  console.log(`action button -> loaded board in the page (before its frame): median ${fmt(stats(applied).median)} ms`);
  console.log(`for scale, the page alone replacing the board with a copy, painted: median ${fmt(copies.median)} ms`);
  console.log(`largest message received: ${biggest} bytes`);
} catch (err) {
  console.log(`benchmark failed: ${err?.stack ?? err}`);
} finally {
  await browser?.close();
  await app?.stop();
}
