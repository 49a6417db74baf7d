// Where the first page of the main window spends its bytes, its milliseconds and the server's
// memory, against build/sudoku-solver on loopback:
//  - the first batch message: bytes and ops, per op kind and per kind of item (opcodes and
//    brackets, handles, strings sent in full, string table entries, child handles)
//  - one page load in chromium, phase by phase (medians from the start of navigation):
//    start page, client script, socket open, first message, JSON parse, applying the ops,
//    the board complete on the page (what ui_main_window.mjs calls interactive), the next
//    frame, and the end of the first frame's rendering (style, layout, paint)
//  - the server's resident memory per window with many windows held at once (raw WebSocket
//    windows that confirm their first batch, as the browser does)
// With COMPARE_WITH=<another sudoku-solver binary> every figure is also taken of that program,
// page loads alternating between the two. Prints medians; never fails the build.
// Usage: node bench/browser/ui_page_load.mjs [loads=30] [windows=200]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const { binaryPath, launchBrowser, repoRoot, startApp } = await import('../../tests/e2e/lib/harness.mjs').catch((e) => {
  console.log(`benchmark not run: ${e.message} (run scripts/install-deps.sh --test)`);
  process.exit(0);
});
const { RawWebSocket, decodeOps, namesHandle } = await import('../../tests/e2e/lib/raw.mjs');

const loads = Number(process.argv[2] ?? 30);
const windows = Number(process.argv[3] ?? 200);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const rssKiB = (pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]);
const opNames = ['create', 'id', 'class', 'attributes', 'text', 'value', 'enabled', 'style', 'append', 'replace', 'remove', 'listen', 'title', 'style sheet', 'release'];

async function openRaw(port) {
  const ws = await RawWebSocket.open(port);
  await ws.until((w) => w.messages.length > 0, 30000);
  ws.sendText(JSON.stringify({ t: 'a', b: JSON.parse(ws.messages[0]).b }));
  return ws;
}

// Bytes of each op of the message by kind, and of each kind of item in it.
function messageFigures(message) {
  const ops = JSON.parse(message).o;
  const perKind = new Map();
  const items = { 'opcodes, brackets, commas': 0, handles: 0, 'child handles': 0, 'strings in full': 0, 'strings entering the table': 0, 'string table references': 0, 'other numbers': 0 };
  const stringOps = new Set([0, 1, 2, 3, 4, 5, 7]);
  for (const op of ops) {
    const bytes = Buffer.byteLength(JSON.stringify(op)) + 1;
    const entry = perKind.get(opNames[op[0]]) ?? { ops: 0, bytes: 0 };
    entry.ops += 1;
    entry.bytes += bytes;
    perKind.set(opNames[op[0]], entry);
    let operands = 0;
    for (let i = 1; i < op.length; i++) {
      const v = op[i];
      const size = Buffer.byteLength(JSON.stringify(v)) + 1; // with the comma before it
      operands += size;
      if (typeof v === 'string') items['strings in full'] += size;
      else if (Array.isArray(v)) items['strings entering the table'] += size;
      else if (i === 1 && namesHandle(op)) items.handles += size;
      else if (op[0] === 8 || op[0] === 9) items['child handles'] += size;
      else if (stringOps.has(op[0])) items['string table references'] += size;
      else items['other numbers'] += size;
    }
    items['opcodes, brackets, commas'] += bytes - operands;
  }
  return { bytes: Buffer.byteLength(message), ops: ops.length, changes: decodeOps(message).length, perKind, items };
}

// Records the page load's phases, in ms from the start of navigation.
const probe = () => {
  const t = (window.__load = {});
  const Socket = window.WebSocket;
  window.WebSocket = class extends Socket {
    constructor(...args) {
      super(...args);
      t.socketCreated = performance.now();
      this.addEventListener('open', () => (t.socketOpen = performance.now()));
    }
    set onmessage(handler) {
      super.onmessage = (event) => {
        if (t.message !== undefined) return handler(event);
        t.message = performance.now();
        const parse = JSON.parse;
        JSON.parse = (text) => {
          const a = performance.now();
          const value = parse(text);
          t.parse = performance.now() - a;
          return value;
        };
        try {
          handler(event);
        } finally {
          JSON.parse = parse;
        }
        t.applied = performance.now();
        requestAnimationFrame(() => {
          t.frame = performance.now();
          setTimeout(() => (t.afterFrame = performance.now()), 0);
        });
      };
    }
  };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (t.frameEnd === undefined && e.renderStart > 0) t.frameEnd = e.startTime + e.duration;
  }).observe({ type: 'long-animation-frame', buffered: true });
  const check = () => {
    if (t.ready === undefined && document.querySelectorAll('#sudokuGridCellSubCellLabel').length === 729) t.ready = performance.now();
  };
  new MutationObserver(check).observe(document, { childList: true, subtree: true });
};

async function loadOnce(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript(probe);
  await page.goto(url);
  await page.waitForFunction(() => window.__load.afterFrame !== undefined, null, { timeout: 15000 });
  await pause(50);
  const t = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const script = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/gui/client.js'));
    return { ...window.__load, page: nav.responseEnd, script: script?.responseEnd };
  });
  await context.close();
  return t;
}

const phases = [
  ['start page received', (t) => t.page],
  ['client script received', (t) => t.script],
  ['socket open', (t) => t.socketOpen],
  ['first message arrives', (t) => t.message],
  ['  open -> message (server set-up, encode, send)', (t) => t.message - t.socketOpen],
  ['  JSON.parse', (t) => t.parse],
  ['  applying the ops', (t) => t.applied - t.message - t.parse],
  ['board complete on the page (interactive)', (t) => t.ready],
  ['next animation frame', (t) => t.frame],
  ['first frame rendered (style, layout, paint)', (t) => t.frameEnd],
];

const programs = [['this build', binaryPath('sudoku-solver')]];
if (process.env.COMPARE_WITH) programs.push(['COMPARE_WITH', process.env.COMPARE_WITH]);

const apps = [];
let browser;
try {
  const files = { 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) };
  for (const [name, binary] of programs) apps.push({ name, app: await startApp(binary, { files }) });

  for (const { name, app } of apps) {
    const ws = await openRaw(app.port);
    const f = messageFigures(ws.messages[0]);
    ws.destroy();
    console.log(`${name}: first message ${f.bytes} bytes, ${f.ops} ops (${f.changes} changes)`);
    for (const [kind, e] of [...f.perKind].sort((a, b) => b[1].bytes - a[1].bytes)) {
      console.log(`  ${kind.padEnd(12)} ${String(e.ops).padStart(6)} ops ${String(e.bytes).padStart(8)} bytes`);
    }
    for (const [item, bytes] of Object.entries(f.items)) console.log(`  ${item.padEnd(28)} ${String(bytes).padStart(8)} bytes`);
  }

  browser = await launchBrowser();
  const runs = apps.map(() => []);
  for (let i = 0; i < loads + 3; i++) {
    for (let k = 0; k < apps.length; k++) {
      const t = await loadOnce(browser, apps[k].app.url);
      if (i >= 3) runs[k].push(t);
    }
  }
  console.log(`page load phases, median ms from the start of navigation (n=${loads}):`);
  console.log(`  ${''.padEnd(48)} ${apps.map((a) => a.name.padStart(12)).join(' ')}`);
  for (const [label, f] of phases) {
    console.log(`  ${label.padEnd(48)} ${runs.map((r) => median(r.map(f)).toFixed(2).padStart(12)).join(' ')}`);
  }
  await browser.close();
  browser = undefined;

  for (const { name, app } of apps) {
    const pid = app.child.pid;
    (await openRaw(app.port)).destroy(); // one window first: one-time allocations
    await pause(500);
    const base = rssKiB(pid);
    const open = [];
    for (let i = 0; i < windows; i += 20) {
      const group = [];
      for (let k = i; k < Math.min(windows, i + 20); k++) group.push(openRaw(app.port));
      open.push(...(await Promise.all(group)));
    }
    await pause(1000);
    const held = rssKiB(pid);
    console.log(`${name}: server RSS ${(base / 1024).toFixed(1)} MiB, with ${windows} windows held ${(held / 1024).toFixed(1)} MiB = ${((held - base) / windows).toFixed(0)} KiB per window`);
    for (const w of open) w.destroy();
  }
} catch (e) {
  console.log(`benchmark failed: ${e?.stack ?? e}`);
} finally {
  await browser?.close();
  for (const { app } of apps) await app.stop();
}
