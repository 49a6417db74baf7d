// Soak benchmark of the real program in chromium: windows that open, enter a digit, solve the
// empty board and close, 1,000 times; 200 windows held at once; and 100 browsers cut off right
// after clicking the solve button. Prints the server's resident memory, threads and open
// descriptors along the way: they must level off and come back. Never fails the build.
// Usage: node bench/browser/ui_soak.mjs [cycles=1000] [held=200] [cutoffs=100]
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const harness = await import('../../tests/e2e/lib/harness.mjs').catch((e) => {
  console.log(`benchmark not run: ${e.message} (run scripts/install-deps.sh --test)`);
  process.exit(0);
});
const { binaryPath, launchBrowser, repoRoot, startApp, eventually } = harness;
const { RawWebSocket } = await import('../../tests/e2e/lib/raw.mjs');

const cycles = Number(process.argv[2] ?? 1000);
const held = Number(process.argv[3] ?? 200);
const cutoffs = Number(process.argv[4] ?? 100);
const parallel = 10;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

const proc = (pid) => {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return {
    rssMiB: Number(status.match(/VmRSS:\s+(\d+) kB/)[1]) / 1024,
    threads: Number(status.match(/Threads:\s+(\d+)/)[1]),
    fds: readdirSync(`/proc/${pid}/fd`).length,
    cpuSeconds: (Number(fields[11]) + Number(fields[12])) / 100,
  };
};
const show = (s) => `RSS ${s.rssMiB.toFixed(1)} MiB, ${s.threads} threads, ${s.fds} descriptors`;

const candidate = '#sudokuGridAreaPanel:nth-child(1) > #sudokuGridCellPanel:nth-child(1) ' +
  '#sudokuGridCellSubCellPanel:nth-child(5) > #sudokuGridCellSubCellLabel';

async function openPage(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForSelector('#sudokuGridParentPanel');
  return { context, page, errors };
}

let app;
let browser;
try {
  app = await startApp(binaryPath('sudoku-solver'), {
    files: { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) },
  });
  const pid = app.child.pid;
  browser = await launchBrowser();
  const start = proc(pid);
  console.log(`at start: ${show(start)}`);

  // 1. Open, enter a digit, solve the empty board... the digit makes it a board of one given.
  let errors = 0;
  const t0 = performance.now();
  for (let done = 0; done < cycles; done += parallel) {
    await Promise.all(
      Array.from({ length: Math.min(parallel, cycles - done) }, async () => {
        try {
          const w = await openPage(browser, app.url);
          await w.page.click(candidate);
          await w.page.click('#startSolveButton');
          await w.page.waitForFunction(() =>
            document.querySelector('#solveLogsScrollPanel')?.textContent.includes('計算所要時間:'),
          );
          errors += w.errors.length;
          await w.context.close();
        } catch (e) {
          errors += 1;
          if (errors < 5) console.log(`window failed: ${e.message}`);
        }
      }),
    );
    if ((done + parallel) % 200 === 0) console.log(`after ${done + parallel} windows: ${show(proc(pid))}`);
  }
  console.log(`${cycles} windows (digit + solve each) in ${((performance.now() - t0) / 1000).toFixed(1)} s, ${errors} errors`);

  // 2. Many windows held at once, over plain WebSocket connections that confirm the page as the
  // browser does (a browser page each would measure chromium, not the server).
  await pause(1000);
  const before = proc(pid);
  const openRaw = async () => {
    const ws = await RawWebSocket.open(app.port);
    if (ws.status !== 101) throw new Error(`handshake answered ${ws.status}`);
    await ws.until((x) => x.messages.length > 0, 30000);
    ws.sendText(JSON.stringify({ t: 'a', b: JSON.parse(ws.messages[0]).b }));
    return ws;
  };
  const open = [];
  for (let i = 0; i < held; i += 20) {
    open.push(...(await Promise.all(Array.from({ length: Math.min(20, held - i) }, openRaw))));
  }
  await pause(1000);
  const holding = proc(pid);
  // a browser window still opens and solves while they are held
  const probe = await openPage(browser, app.url);
  const t1 = performance.now();
  await probe.page.click(candidate);
  await probe.page.click('#startSolveButton');
  await probe.page.waitForFunction(() =>
    document.querySelector('#solveLogsScrollPanel')?.textContent.includes('計算所要時間:'),
  );
  const probeMs = performance.now() - t1;
  await probe.context.close();
  console.log(`${held} windows held: ${show(holding)}; ` +
    `${((holding.rssMiB - before.rssMiB) / held).toFixed(2)} MiB per window; ` +
    `a new window's digit + solve meanwhile took ${probeMs.toFixed(0)} ms`);
  for (const w of open) w.destroy();
  await pause(2000);
  console.log(`held windows closed: ${show(proc(pid))}`);

  // 3. Browsers cut off right after the solve click.
  for (let i = 0; i < cutoffs; i++) {
    const w = await openPage(browser, app.url);
    await w.page.click(candidate);
    await w.page.click('#startSolveButton', { noWaitAfter: true });
    await w.context.close();
  }
  const settled = await eventually(
    () => {
      const s = proc(pid);
      return s.threads <= start.threads + 1 && s;
    },
    { timeoutMs: 10000, what: 'workers back to idle' },
  ).catch(() => proc(pid));
  const c0 = proc(pid).cpuSeconds;
  await pause(2000);
  const idle = ((proc(pid).cpuSeconds - c0) / 2) * 100;
  console.log(`${cutoffs} cut-off solves: ${show(settled)}; idle CPU afterwards ${idle.toFixed(1)} % of one core`);
} catch (e) {
  console.log(`benchmark failed: ${e?.stack ?? e}`);
} finally {
  await browser?.close();
  await app?.stop();
}
