// The runtime's client script in chromium: what it reports to the server, and how it
// reconnects. Reconnect delays are read from the timers the script asks for (which run
// at once here), so the backoff is checked without waiting for it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { binaryPath, eventually, launchBrowser, openWindow, startApp, startAppFor } from './lib/harness.mjs';

const demo = binaryPath('gui-demo');
let browser;

before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

const waitText = (page, selector, expected) =>
  page.waitForFunction(([s, e]) => document.querySelector(s)?.textContent === e, [selector, expected]);

// The delays the script waits before a reconnect or reload, kept across reloads of the page.
// Timers up to 5 s (the backoff's range) fire at once; longer ones (the script's "this socket
// has stayed open" check) keep their time, so they do not reset the backoff early.
async function recordReconnectDelays(page) {
  const delays = [];
  page.on('console', (m) => {
    const found = /^gui-delay (\d+)$/.exec(m.text());
    if (found) delays.push(Number(found[1]));
  });
  await page.addInitScript(() => {
    const original = window.setTimeout;
    window.setTimeout = (fn, delay, ...args) => {
      if (delay >= 10000) return original(fn, delay, ...args);
      console.log(`gui-delay ${delay}`);
      return original(fn, 0, ...args);
    };
  });
  return delays;
}

// 0.5 s doubling to 5 s, then 5 s for ever.
const backoff = (n) => Array.from({ length: n }, (_, i) => Math.min(500 * 2 ** i, 5000));

test('a click is reported only once the element has a handler', async (t) => {
  const app = await startAppFor(t, demo);
  const sent = [];
  const { page, errors, close } = await openWindow(browser, app.url, {
    ready: '#arm',
    prepare: (p) => p.on('websocket', (ws) => ws.on('framesent', (f) => sent.push(JSON.parse(f.payload)))),
  });
  t.after(close);
  await page.click('#late');
  await page.click('#late');
  await page.click('#arm');
  await page.click('#late');
  await waitText(page, '#late', 'late 1');
  const events = sent.filter((m) => m.t === 'e');
  assert.equal(events.length, 2, `only the arming click and the click after it: ${JSON.stringify(events)}`);
  assert.notEqual(events[0].h, events[1].h);
  assert.deepEqual(events.map((e) => e.k), ['click', 'click']);
  assert.deepEqual(errors, []);
});

test('a page whose server is gone probes with backoff and reloads once it answers again', async (t) => {
  const first = await startApp(demo, { keepDir: true });
  t.after(() => rmSync(first.dir, { recursive: true, force: true }));
  t.after(() => first.stop());
  let delays;
  const { page, close } = await openWindow(browser, first.url, {
    ready: '#fail',
    prepare: async (p) => {
      delays = await recordReconnectDelays(p);
    },
  });
  t.after(close);
  await page.click('#inc');
  await waitText(page, '#count', '1');
  assert.deepEqual(delays, [], 'no reconnect timer while connected');

  await first.stop();
  await eventually(() => delays.length >= 8, { what: 'eight probes of the stopped server' });
  assert.deepEqual(delays.slice(0, 8), backoff(8), 'never a tight loop');

  const second = await startAppFor(t, demo, { dir: first.dir, port: first.port });
  await second.waitForLog(/window \d+ connected/, 20000);
  await waitText(page, '#count', '0');
});

test('sockets ended before they open are retried with backoff', async (t) => {
  const app = await startAppFor(t, demo);
  const closedTries = 6;
  let tries = 0;
  let delays;
  const { page, errors, close } = await openWindow(browser, app.url, {
    ready: null,
    prepare: async (p) => {
      delays = await recordReconnectDelays(p);
      // The first sockets are ended by the other side before they open; then the server is reached.
      await p.routeWebSocket(/\/ws$/, (ws) => {
        if (++tries <= closedTries) ws.close();
        else ws.connectToServer();
      });
    },
  });
  t.after(close);
  await page.waitForSelector('#fail', { timeout: 20000 });
  assert.equal(tries, closedTries + 1);
  assert.deepEqual(delays, backoff(closedTries));
  await page.click('#inc');
  await waitText(page, '#count', '1');
  assert.deepEqual(errors, []);
});

test('refused handshakes and reloads share one backoff that only grows', async (t) => {
  const app = await startAppFor(t, demo);
  // Sockets 2, 3 and 5 ask for a path the server refuses, so they never open; the window of
  // sockets 1 and 4 ends when its handler throws (the page reloads); socket 6 stays.
  const refused = [2, 3, 5];
  let delays;
  const { page, errors, close } = await openWindow(browser, app.url, {
    ready: '#fail',
    prepare: async (p) => {
      delays = await recordReconnectDelays(p);
      await p.addInitScript((refusedTries) => {
        const Real = window.WebSocket;
        const target = (url) => {
          const n = Number(sessionStorage.getItem('test-tries') ?? 0) + 1;
          sessionStorage.setItem('test-tries', String(n));
          return refusedTries.includes(n) ? url.replace(/\/ws$/, '/refused') : url;
        };
        window.WebSocket = class extends Real {
          constructor(url, protocols) {
            super(target(String(url)), protocols);
          }
        };
      }, refused);
    },
  });
  t.after(close);
  const tries = () => page.evaluate(() => Number(sessionStorage.getItem('test-tries')));
  for (const expected of [4, 6]) {
    const reloaded = page.waitForEvent('load');
    await page.click('#fail');
    await reloaded;
    await page.waitForSelector('#fail', { timeout: 20000 });
    await eventually(async () => (await tries()) === expected, { what: `socket ${expected}` });
  }
  await page.click('#inc');
  await waitText(page, '#count', '1');
  assert.deepEqual(delays, backoff(5));
  assert.deepEqual(errors, []);
});
