// Memory and capacity benchmark of the web-GUI runtime against build/gui-bench-app:
// opens N windows at once over raw WebSocket connections on loopback (each gets the
// 2,000-element page and confirms it, as the browser does), holds them, closes them, and
// repeats; prints the server's resident memory per window and after each cycle.
// Never fails the build. Usage: node bench/browser/gui_windows.mjs [windows=200] [cycles=3]
import { readFileSync } from 'node:fs';
// The test helpers bring playwright-core (scripts/install-deps.sh --test installs it).
const { binaryPath, eventually, startApp } = await import('../../tests/e2e/lib/harness.mjs').catch((e) => {
  console.log(`benchmark not run: ${e.message} (run scripts/install-deps.sh --test)`);
  process.exit(0);
});
const { RawWebSocket } = await import('../../tests/e2e/lib/raw.mjs').catch((e) => {
  console.log(`benchmark not run: ${e.message} (run scripts/install-deps.sh --test)`);
  process.exit(0);
});

const windows = Number(process.argv[2] ?? 200);
const cycles = Number(process.argv[3] ?? 3);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// User plus system CPU time of the process, in seconds.
function cpuSeconds(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

function rssKiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/VmRSS:\s+(\d+) kB/)[1]);
}

async function openWindow(port) {
  const ws = await RawWebSocket.open(port);
  if (ws.status !== 101) throw new Error(`handshake answered ${ws.status}`);
  await ws.until((w) => w.messages.length > 0, 30000);
  const batch = JSON.parse(ws.messages[0]).b;
  ws.sendText(JSON.stringify({ t: 'a', b: batch }));
  return ws;
}

let app;
try {
  app = await startApp(binaryPath('gui-bench-app'));
  const pid = app.child.pid;
  // One window first, so that one-time allocations are not counted per window.
  const warm = await openWindow(app.port);
  warm.destroy();
  await pause(500);
  const base = rssKiB(pid);
  console.log(`server RSS at start (after one window): ${(base / 1024).toFixed(1)} MiB`);
  let expectedClosed = 1;
  for (let cycle = 1; cycle <= cycles; cycle++) {
    const t0 = performance.now();
    const open = [];
    for (let i = 0; i < windows; i += 20) {
      const group = [];
      for (let k = i; k < Math.min(windows, i + 20); k++) group.push(openWindow(app.port));
      open.push(...(await Promise.all(group)));
    }
    const openedMs = performance.now() - t0;
    await pause(1000);
    const held = rssKiB(pid);
    const cpu0 = cpuSeconds(pid);
    await pause(2000);
    const idleCpu = ((cpuSeconds(pid) - cpu0) / 2) * 100;
    const stillOpen = open.filter((w) => !w.closed).length;
    const closedEarly = (app.stderr().match(/closed: /g) ?? []).length - expectedClosed;
    console.log(
      `cycle ${cycle}: ${windows} windows open in ${openedMs.toFixed(0)} ms; RSS ${(held / 1024).toFixed(1)} MiB = ` +
        `${((held - base) / windows / 1024).toFixed(2)} MiB per window; after 3 s ${stillOpen}/${windows} still open, ` +
        `${closedEarly} closed by the server; idle CPU ${idleCpu.toFixed(1)} % of one core`,
    );
    for (const w of open) w.destroy();
    expectedClosed += windows;
    await eventually(() => (app.stderr().match(/closed: /g) ?? []).length >= expectedClosed, {
      timeoutMs: 30000,
      what: 'all windows closed',
    });
    await pause(500);
    console.log(`cycle ${cycle}: all closed; RSS ${(rssKiB(pid) / 1024).toFixed(1)} MiB`);
  }
} catch (e) {
  console.log(`benchmark failed: ${e?.stack ?? e}`);
} finally {
  await app?.stop();
}
