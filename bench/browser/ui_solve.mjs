// Browser benchmark of the solve logs against build/sudoku-solver on loopback:
//  - solve click -> the new log panel saying "計算中..." on the page, and -> its results,
//    for the empty board and for the slowest puzzle of hardest_11plus_300.txt entered on it
//  - "▶" click -> the next answer on the page
//  - the main window's candidate click in the same run, for scale
//  - server memory (RSS): per log of 100 answers over 200 solves in one window, and after
//    clearing the logs and closing the window
// Each time is taken twice: "applied", when a MutationObserver sees the change (as the main
// window's benchmark measures), and "painted", when the frame after it has been drawn.
// Prints medians; never fails the build (errors are printed, the exit status stays 0).
// Usage: node bench/browser/ui_solve.mjs [solves=60] [steps=100]
import { execFileSync } from 'node:child_process';
import { stats } from './stats.mjs';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { binaryPath, chromiumArgs, findChromium, repoRoot, startApp } from '../../tests/e2e/lib/harness.mjs';

// playwright-core lives with the browser tests.
const { chromium } = createRequire(join(repoRoot, 'tests', 'e2e', 'package.json'))('playwright-core');

const solves = Number(process.argv[2] ?? 60);
const steps = Number(process.argv[3] ?? 100);
const puzzles = process.env.SUDOKU_BENCH_PUZZLES ?? join(repoRoot, '..', 'shared', 'bench');

const fmt = (x) => x.toFixed(2);
const line = (what, v) =>
  `${what}: median ${fmt(stats(v).median)} ms, p90 ${fmt(stats(v).p90)} ms, min ${fmt(stats(v).min)} ms (n=${v.length})`;
const rssKiB = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// In the page: helpers that time one action until a condition holds, "applied" and "painted".
const installTimer = () => {
  window.timeUntil = (act, done) =>
    new Promise((resolve) => {
      const t0 = performance.now();
      const observer = new MutationObserver(() => {
        if (!done()) return;
        const applied = performance.now() - t0;
        observer.disconnect();
        // the frame that shows the change
        // (a message posted in the frame's callback is handled once the frame has been drawn)
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve({ applied, painted: performance.now() - t0 });
          channel.port2.postMessage(0);
        });
      });
      observer.observe(document.body, { childList: true, characterData: true, subtree: true, attributes: true });
      act();
    });
};

async function openPage(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(installTimer);
  await page.goto(url);
  await page.waitForFunction(() => document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729);
  return { context, page };
}

// Enters the puzzle's digits through their candidates, each click until its digit shows.
async function enterPuzzle(page, puzzle) {
  await page.evaluate(async (p) => {
    const cells = document.querySelectorAll('#sudokuGridCellPanel');
    const byPos = (r, c) =>
      document.querySelector('#sudokuGridParentPanel').children[Math.floor(r / 3) * 3 + Math.floor(c / 3)].children[(r % 3) * 3 + (c % 3)];
    for (let k = 0; k < 81; k++) {
      const d = p[k];
      if (d < '1' || d > '9') continue;
      const cell = byPos(Math.floor(k / 9), k % 9);
      const label = cell.querySelector('#sudokuGridCellLabel');
      await window.timeUntil(() => cell.querySelectorAll('#sudokuGridCellSubCellLabel')[Number(d) - 1].click(),
        () => label.textContent === d);
    }
    return cells.length;
  }, puzzle);
}

// `n` solve clicks; the logs are cleared after every 10 (not timed).
async function solveTimes(page, n) {
  return page.evaluate(async (count) => {
    const list = document.getElementById('solveLogsScrollPanel');
    const panel = [], result = [];
    for (let i = 0; i < count; i++) {
      const before = list.children.length;
      const newLog = () => list.children[before];
      const state = () => newLog()?.children[1].children[1].children[0].children[0];
      const time = () => newLog()?.children[1].children[1].children[0].children[1];
      const results = window.timeUntil(() => {}, () => time()?.textContent.startsWith('計算所要時間:'));
      panel.push(await window.timeUntil(() => document.getElementById('startSolveButton').click(),
        () => state()?.textContent === '計算中...' || time()?.textContent.startsWith('計算所要時間:')));
      const r = await results;
      result.push({ ...r, own: Number(time().textContent.match(/:(-?[\d.]+)秒/)[1]) * 1000 });
      if (i % 10 === 9) {
        await window.timeUntil(() => document.getElementById('trashLogButton').click(), () => list.children.length === 0);
      }
      await new Promise((res) => setTimeout(res, 5));
    }
    return { panel, result };
  }, n);
}

// The results observer above starts before the click, so both timings share the click's t0.
// "▶" clicks through the latest log's answers, back to the first after the last.
async function nextTimes(page, n) {
  return page.evaluate(async (count) => {
    const log = document.getElementById('solveLogsScrollPanel').lastElementChild;
    if (log.children[3].style.display !== 'flex') log.children[2].click(); // open the viewer
    const nav = log.children[3].children[1];
    const label = nav.children[2];
    await new Promise((r) => setTimeout(r, 50));
    const out = [];
    for (let i = 0; i < count; i++) {
      const [k, total] = label.textContent.split(' / ').map(Number);
      if (k === total) {
        await window.timeUntil(() => nav.children[0].click(), () => label.textContent === `1 / ${total}`);
        continue;
      }
      out.push(await window.timeUntil(() => nav.children[3].click(), () => label.textContent === `${k + 1} / ${total}`));
      await new Promise((r) => setTimeout(r, 3));
    }
    return out;
  }, n);
}

// The main window's candidate click (enter a digit, then clear it), as its own benchmark does.
async function candidateTimes(page, n) {
  return page.evaluate(async (count) => {
    const cells = document.querySelectorAll('#sudokuGridCellPanel');
    const out = [];
    for (let i = 0; i < count; i++) {
      const cell = cells[(i * 7) % 81];
      const label = cell.querySelector('#sudokuGridCellLabel');
      const digit = String((i % 9) + 1);
      const candidate = cell.querySelectorAll('#sudokuGridCellSubCellLabel')[i % 9];
      out.push(await window.timeUntil(() => candidate.click(), () => label.textContent === digit));
      await new Promise((r) => setTimeout(r, 3));
      await window.timeUntil(() => label.click(), () => label.textContent === '');
      await new Promise((r) => setTimeout(r, 3));
    }
    return out;
  }, n);
}

let app;
let browser;
try {
  const slowest = execFileSync(binaryPath('ui_solve_bench'), ['--slowest-puzzle', join(puzzles, 'hardest_11plus_300.txt')], {
    encoding: 'utf8',
  }).trim();
  app = await startApp(binaryPath('sudoku-solver'), {
    files: { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) },
  });
  // Frames drawn as soon as there is something to draw, not on a 60 Hz clock, so that
  // "painted" measures the page's work rather than the wait for the next tick.
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [...chromiumArgs, '--disable-frame-rate-limit', '--disable-gpu-vsync'],
  });

  const report = [];
  for (const [name, puzzle] of [['empty board', ''], [`slowest of hardest_11plus_300 (${slowest})`, slowest]]) {
    const { context, page } = await openPage(browser, app.url);
    if (puzzle) await enterPuzzle(page, puzzle);
    await solveTimes(page, 10); // warm-up
    const { panel, result } = await solveTimes(page, solves);
    report.push(line(`solve click -> "計算中..." panel applied, ${name}`, panel.map((x) => x.applied)));
    report.push(line(`solve click -> "計算中..." panel painted, ${name}`, panel.map((x) => x.painted)));
    report.push(line(`solve click -> results applied, ${name}`, result.map((x) => x.applied)));
    report.push(line(`solve click -> results painted, ${name}`, result.map((x) => x.painted)));
    report.push(line(`  the run's own time as its log shows it, ${name}`, result.map((x) => x.own)));
    await context.close();
  }

  {
    const { context, page } = await openPage(browser, app.url);
    await solveTimes(page, 1);
    await nextTimes(page, 20); // warm-up
    const next = await nextTimes(page, steps);
    report.push(line('"▶" click -> next answer applied', next.map((x) => x.applied)));
    report.push(line('"▶" click -> next answer painted', next.map((x) => x.painted)));
    await context.close();
  }
  {
    const { context, page } = await openPage(browser, app.url);
    await candidateTimes(page, 10); // warm-up
    const cand = await candidateTimes(page, steps);
    report.push(line('main window candidate click -> digit applied (for scale)', cand.map((x) => x.applied)));
    report.push(line('main window candidate click -> digit painted (for scale)', cand.map((x) => x.painted)));
    await context.close();
  }

  // Server memory: 200 solves of the empty board in one window, then clear, then close.
  {
    await pause(300);
    const base = rssKiB(app.child.pid);
    const { context, page } = await openPage(browser, app.url);
    await pause(200);
    const withWindow = rssKiB(app.child.pid);
    const solve200 = () =>
      page.evaluate(async () => {
        const list = document.getElementById('solveLogsScrollPanel');
        for (let i = 0; i < 200; i++) {
          await window.timeUntil(() => document.getElementById('startSolveButton').click(),
            () => list.children[i]?.children[1].children[1].children[0].children[1].textContent.startsWith('計算所要時間:'));
        }
      });
    const clearAll = async () => {
      await page.click('#trashLogButton');
      await page.waitForFunction(() => document.getElementById('solveLogsScrollPanel').children.length === 0);
      await pause(300);
    };
    await solve200();
    await pause(300);
    const with200 = rssKiB(app.child.pid);
    await clearAll();
    const cleared = rssKiB(app.child.pid);
    // The allocator keeps freed memory for reuse: a second round takes no more.
    await solve200();
    await clearAll();
    const again = rssKiB(app.child.pid);
    await context.close();
    await pause(1000);
    const closed = rssKiB(app.child.pid);
    report.push(`server RSS: ${base} KiB before the window, ${withWindow} KiB with it, ${with200} KiB after 200 solves ` +
      `(${((with200 - withWindow) / 200).toFixed(0)} KiB per log), ${cleared} KiB after clearing, ` +
      `${again} KiB after 200 more and clearing again, ${closed} KiB after closing`);
  }
  for (const l of report) console.log(l);
} catch (err) {
  console.log(`benchmark failed: ${err?.stack ?? err}`);
} finally {
  await browser?.close();
  await app?.stop();
}
