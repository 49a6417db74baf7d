// Browser benchmark of the web-GUI runtime on loopback, against build/gui-bench-app:
//  - click -> handler -> a 21-cell batch (~250 changes) -> applied in chromium's DOM
//  - click -> build a 2,000-element page with 2,500 handlers -> sent -> applied
//  - the size of such a page on the wire, per element.
// Prints medians; never fails the build (errors are printed, the exit status stays 0).
// Usage: node bench/browser/gui_latency.mjs [clicks=300] [boards=40]   (BUILD_DIR as for the tests)
import { stats } from './stats.mjs';

const clicks = Number(process.argv[2] ?? 300);
const boards = Number(process.argv[3] ?? 40);

const fmt = (x) => x.toFixed(3);

// Clicks `selector` n times; each time waits until "#done" shows the next number.
// The test helpers bring playwright-core (scripts/install-deps.sh --test installs it).
const { binaryPath, launchBrowser, startApp } = await import('../../tests/e2e/lib/harness.mjs').catch((e) => {
  console.log(`benchmark not run: ${e.message} (run scripts/install-deps.sh --test)`);
  process.exit(0);
});
function measure(page, selector, n) {
  return page.evaluate(
    async ([sel, count]) => {
      const done = document.getElementById('done');
      const button = document.querySelector(sel);
      const times = [];
      for (let i = 0; i < count; i++) {
        const target = String(Number(done.textContent) + 1);
        const t0 = performance.now();
        await new Promise((resolve) => {
          const observer = new MutationObserver(() => {
            if (done.textContent === target) {
              observer.disconnect();
              resolve();
            }
          });
          observer.observe(done, { childList: true, characterData: true, subtree: true });
          button.click();
        });
        times.push(performance.now() - t0);
        // Let the confirmation (and any release batch) pass before the next click.
        await new Promise((r) => setTimeout(r, 3));
      }
      return times;
    },
    [selector, n],
  );
}

let app;
let browser;
try {
  app = await startApp(binaryPath('gui-bench-app'));
  browser = await launchBrowser();
  const page = await browser.newPage();
  const frames = [];
  page.on('websocket', (ws) => ws.on('framereceived', (f) => frames.push(Buffer.byteLength(f.payload))));
  await page.goto(app.url);
  await page.waitForSelector('#sudokuGrid');
  const counts = await page.evaluate(() => ({
    elements: document.querySelectorAll('#host *').length,
    all: document.body.querySelectorAll('*').length,
  }));
  const initialBytes = Math.max(...frames);

  await measure(page, '#ping', 30); // warm-up
  const ping = stats(await measure(page, '#ping', clicks));
  await measure(page, '#cells', 30); // warm-up
  const cells = stats(await measure(page, '#cells', clicks));
  await measure(page, '#board', 5); // warm-up
  frames.length = 0;
  const board = stats(await measure(page, '#board', boards));
  const boardBytes = Math.max(...frames);
  const after = await page.evaluate(() => document.querySelectorAll('#host *').length);

  console.log(`page: ${counts.elements} board elements (${counts.all} in the body), 2,500 handlers`);
  console.log(`click -> one change -> applied (the floor): median ${fmt(ping.median)} ms, p90 ${fmt(ping.p90)} ms, min ${fmt(ping.min)} ms (n=${ping.n})`);
  console.log(`click -> 21-cell batch (~250 changes) -> applied: median ${fmt(cells.median)} ms, p90 ${fmt(cells.p90)} ms, min ${fmt(cells.min)} ms, max ${fmt(cells.max)} ms (n=${cells.n})`);
  console.log(`click -> build 2,000-element page -> sent -> applied: median ${fmt(board.median)} ms, p90 ${fmt(board.p90)} ms, min ${fmt(board.min)} ms, max ${fmt(board.max)} ms (n=${board.n})`);
  console.log(`wire size: initial page ${initialBytes} bytes, rebuilt board ${boardBytes} bytes = ${(boardBytes / counts.elements).toFixed(1)} bytes per element`);
  console.log(`elements after ${boards} rebuilds: ${after} (old boards released)`);
} catch (e) {
  console.log(`benchmark failed: ${e?.stack ?? e}`);
} finally {
  await browser?.close();
  await app?.stop();
}
