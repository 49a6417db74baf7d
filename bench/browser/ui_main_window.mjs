// Browser benchmark of the main window against build/sudoku-solver on loopback:
//  - page load -> interactive board (all 729 candidates with their handlers on the page)
//  - candidate click -> updated board (the digit shown after 21 cell refreshes), and the
//    click that clears it again
//  - bytes on the wire for the initial page and for one click
//  - server memory (RSS) per connected window
// Prints medians; never fails the build (errors are printed, the exit status stays 0).
// Usage: node bench/browser/ui_main_window.mjs [clicks=100] [loads=30] [windows=20]
import { readFileSync } from 'node:fs';
import { stats } from './stats.mjs';
import { join } from 'node:path';
import { binaryPath, launchBrowser, repoRoot, startApp } from '../../tests/e2e/lib/harness.mjs';

const clicks = Number(process.argv[2] ?? 100);
const loads = Number(process.argv[3] ?? 30);
const windows = Number(process.argv[4] ?? 20);

const fmt = (x) => x.toFixed(2);
const rssKiB = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);

// Records, from the start of navigation, when the board is complete on the page.
const recordBoardReady = () => {
  const check = () => {
    if (window.boardReadyAt === undefined &&
        document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729) {
      window.boardReadyAt = performance.now();
    }
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true });
};

// Alternately enters digit d into cell k (a candidate click) and clears it (a value
// click), each time until the value label shows the result; returns both timings.
function clickTimes(page, n) {
  return page.evaluate(async (count) => {
    const cells = document.querySelectorAll('#sudokuGridCellPanel');
    const enter = [];
    const clear = [];
    const wait = (label, text, act) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        const observer = new MutationObserver(() => {
          if (label.textContent === text) {
            observer.disconnect();
            resolve(performance.now() - t0);
          }
        });
        observer.observe(label, { childList: true, characterData: true, subtree: true });
        act();
      });
    for (let i = 0; i < count; i++) {
      const cell = cells[(i * 7) % 81];
      const label = cell.querySelector('#sudokuGridCellLabel');
      const digit = (i % 9) + 1;
      const candidate = cell.querySelectorAll('#sudokuGridCellSubCellLabel')[digit - 1];
      enter.push(await wait(label, String(digit), () => candidate.click()));
      await new Promise((r) => setTimeout(r, 3));
      clear.push(await wait(label, '', () => label.click()));
      await new Promise((r) => setTimeout(r, 3));
    }
    return { enter, clear };
  }, n);
}

let app;
let browser;
try {
  app = await startApp(binaryPath('sudoku-solver'), {
    files: { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) },
  });
  browser = await launchBrowser();

  // Page load -> interactive, each load a new window.
  const loadTimes = [];
  let initialBytes = 0;
  for (let i = 0; i < loads + 3; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(recordBoardReady);
    const frames = [];
    page.on('websocket', (ws) => ws.on('framereceived', (f) => frames.push(Buffer.byteLength(f.payload))));
    await page.goto(app.url);
    await page.waitForFunction(() => window.boardReadyAt !== undefined);
    if (i >= 3) loadTimes.push(await page.evaluate(() => window.boardReadyAt));
    initialBytes = frames.reduce((a, b) => a + b, 0);
    await context.close();
  }

  // Clicks in one window.
  const context = await browser.newContext();
  const page = await context.newPage();
  const frames = [];
  page.on('websocket', (ws) => ws.on('framereceived', (f) => frames.push(Buffer.byteLength(f.payload))));
  await page.goto(app.url);
  await page.waitForFunction(() => document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729);
  await clickTimes(page, 10); // warm-up
  frames.length = 0;
  const { enter, clear } = await clickTimes(page, clicks);
  const clickFrames = [...frames].sort((a, b) => a - b);
  const clickBytes = clickFrames[Math.floor(clickFrames.length / 2)];
  await context.close();

  // Server memory per window: RSS with `windows` windows open, less RSS with none.
  await new Promise((r) => setTimeout(r, 300));
  const before = rssKiB(app.child.pid);
  const open = [];
  for (let i = 0; i < windows; i++) {
    const c = await browser.newContext();
    const p = await c.newPage();
    await p.goto(app.url);
    await p.waitForFunction(() => document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729);
    open.push(c);
  }
  await new Promise((r) => setTimeout(r, 300));
  const withWindows = rssKiB(app.child.pid);
  for (const c of open) await c.close();

  const load = stats(loadTimes);
  const e = stats(enter);
  const c = stats(clear);
  console.log(`page load -> interactive board: median ${fmt(load.median)} ms, p90 ${fmt(load.p90)} ms, min ${fmt(load.min)} ms (n=${load.n})`);
  console.log(`candidate click -> updated board: median ${fmt(e.median)} ms, p90 ${fmt(e.p90)} ms, min ${fmt(e.min)} ms, max ${fmt(e.max)} ms (n=${e.n})`);
  console.log(`value click (clear) -> updated board: median ${fmt(c.median)} ms, p90 ${fmt(c.p90)} ms (n=${c.n})`);
  console.log(`bytes received: initial page ${initialBytes}, one click ${clickBytes} (median frame)`);
  console.log(`server RSS: ${before} KiB with no window, ${withWindows} KiB with ${windows} windows = ${((withWindows - before) / windows).toFixed(0)} KiB per window`);
} catch (err) {
  console.log(`benchmark failed: ${err?.stack ?? err}`);
} finally {
  await browser?.close();
  await app?.stop();
}
