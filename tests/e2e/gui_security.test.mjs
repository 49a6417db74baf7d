// Hostile requests against the real server (build/gui-demo on 127.0.0.1 only): each is
// refused the standard way, and the server keeps serving windows afterwards.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { binaryPath, eventually, launchBrowser, openWindow, startApp } from './lib/harness.mjs';
import { exchange, parseResponses, RawWebSocket, request } from './lib/raw.mjs';

const demo = binaryPath('gui-demo');
let app;
let outside;

before(async () => {
  // A secret next to the working folder, and links from inside the folder to it.
  outside = join(tmpdir(), `e2e-outside-${process.pid}`);
  mkdirSync(outside, { recursive: true });
  writeFileSync(join(outside, 'secret.txt'), 'secret');
  app = await startApp(demo, {
    files: {
      'css/demo.css': 'body { margin: 0 }\n',
      'data/a.board': '1,2,3\n',
      'data/日本.txt': 'nihon',
      '.env': 'TOKEN=secret',
      '.git/config': '[core]',
      'data/.hidden': 'hidden',
      'page.html': '<script>alert(1)</script>',
    },
  });
  symlinkSync(join(outside, 'secret.txt'), join(app.dir, 'data', 'link-out.txt'));
  symlinkSync(outside, join(app.dir, 'data', 'dir-out'));
  symlinkSync(join(app.dir, 'css', 'demo.css'), join(app.dir, 'data', 'link-in.css'));
});

after(async () => {
  await app?.stop();
  rmSync(outside, { recursive: true, force: true });
});

const host = () => `127.0.0.1:${app.port}`;

test('static files: right types, HEAD without body, safety headers, no CORS', async () => {
  const cases = [
    ['/static/css/demo.css', 'text/css; charset=utf-8', 'body { margin: 0 }\n'],
    ['/static/data/a.board', 'application/octet-stream', '1,2,3\n'],
    ['/static/data/%E6%97%A5%E6%9C%AC.txt', 'text/plain; charset=utf-8', 'nihon'],
    ['/static/data/link-in.css', 'text/css; charset=utf-8', 'body { margin: 0 }\n'],
    ['/static/page.html', 'text/html; charset=utf-8', '<script>alert(1)</script>'],
  ];
  for (const [target, type, body] of cases) {
    const res = await request(app.port, { target, headers: { Origin: 'http://evil.example' } });
    assert.equal(res.status, 200, target);
    assert.equal(res.headers['content-type'], type, target);
    assert.equal(res.body, body, target);
    assert.equal(res.headers['x-content-type-options'], 'nosniff', target);
    assert.equal(res.headers['content-security-policy'], 'sandbox', target);
    assert.equal(res.headers['access-control-allow-origin'], undefined, target);
    const head = await request(app.port, { method: 'HEAD', target });
    assert.equal(head.status, 200, `HEAD ${target}`);
    assert.equal(Number(head.headers['content-length']), Buffer.byteLength(body), `HEAD ${target}`);
    assert.equal(head.body, '', `HEAD ${target}`);
  }
});

test('the start page and the client script: types, framing forbidden, nosniff', async () => {
  const page = await request(app.port, { target: '/' });
  assert.equal(page.status, 200);
  assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  assert.equal(page.headers['x-frame-options'], 'DENY');
  assert.match(page.headers['content-security-policy'], /frame-ancestors 'none'/);
  assert.match(page.headers['content-security-policy'], /script-src 'self'/);
  assert.equal(page.headers['x-content-type-options'], 'nosniff');
  assert.match(page.body, /<script src="\/gui\/client.js"/);
  const script = await request(app.port, { target: '/gui/client.js' });
  assert.equal(script.status, 200);
  assert.equal(script.headers['content-type'], 'text/javascript; charset=utf-8');
  assert.equal(script.headers['x-content-type-options'], 'nosniff');
  assert.ok(script.body.length > 100);
});

test('traversal, hidden names, links out, directories and bad encodings are refused', async () => {
  const cases = [
    ['/static/../secret.txt', 404],
    ['/static/css/../../secret.txt', 404],
    ['/static/%2e%2e/%2e%2e/etc/passwd', 404],
    ['/static/..%2f..%2fetc%2fpasswd', 400],
    ['/static/..%5c..%5cetc%5cpasswd', 400],
    ['/static/css%2fdemo.css', 400],
    ['/static/.env', 404],
    ['/static/%2eenv', 404],
    ['/static/.git/config', 404],
    ['/static/data/.hidden', 404],
    ['/static/data/link-out.txt', 404],
    ['/static/data/dir-out/secret.txt', 404],
    ['/static/css/', 404],
    ['/static/css', 404],
    ['/static/', 404],
    ['/static//etc/passwd', 404],
    ['/static/css/demo.css%00.png', 400],
    ['/static/css/demo.css%0d%0aX-Injected:%201', 400],
    ['/static/%C0%AE%C0%AE/secret.txt', 400],
    ['/static/%ff', 400],
    ['/static/%zz', 400],
    ['/etc/passwd', 404],
    ['/../../etc/passwd', 404],
  ];
  for (const [target, status] of cases) {
    const res = await request(app.port, { target });
    assert.equal(res.status, status, target);
    assert.doesNotMatch(res.body, /secret|TOKEN|core|hidden/, target);
    assert.equal(res.headers['x-content-type-options'], 'nosniff', target);
    assert.equal(res.headers['x-injected'], undefined, target);
  }
});

test('Host guard: only this machine by literal and the listening port', async () => {
  const cases = [
    [`127.0.0.1:${app.port}`, 200],
    [`localhost:${app.port}`, 200],
    [`evil.example:${app.port}`, 403],
    [`evil.example`, 403],
    [`127.0.0.1:${app.port + 1}`, 403],
    ['127.0.0.1', 403],
    [`localhost.localdomain:${app.port}`, 403],
    [null, 400],
  ];
  for (const [value, status] of cases) {
    for (const target of ['/', '/static/css/demo.css', '/gui/client.js']) {
      const res = await request(app.port, { target, headers: { Host: value } });
      assert.equal(res.status, status, `Host ${value} ${target}`);
      if (status !== 200) assert.doesNotMatch(res.body, /margin|script/, `Host ${value} ${target}`);
    }
  }
});

test('methods other than GET and HEAD, and request bodies, are refused', async () => {
  const cases = [
    [{ method: 'POST', target: '/', headers: { 'Content-Length': '3' }, body: 'a=1' }, 405, true],
    [{ method: 'POST', target: '/' }, 405, false],
    [{ method: 'PUT', target: '/static/css/demo.css', headers: { 'Content-Length': '1' }, body: 'x' }, 405, true],
    [{ method: 'DELETE', target: '/static/css/demo.css' }, 405, false],
    [{ method: 'OPTIONS', target: '/', headers: { Origin: 'http://evil.example' } }, 405, false],
    [{ method: 'GET', target: '/', headers: { 'Content-Length': '5' }, body: 'hello' }, 413, true],
    [{ method: 'GET', target: '/', headers: { 'Transfer-Encoding': 'chunked' }, body: '5\r\nhello\r\n0\r\n\r\n' }, 413, true],
  ];
  for (const [req, status, closes] of cases) {
    const res = await request(app.port, { ...req, headers: { Connection: 'keep-alive', ...req.headers }, waitForClose: closes });
    assert.equal(res.status, status, `${req.method} ${req.target}`);
    if (status === 405) assert.equal(res.headers.allow, 'GET, HEAD');
    assert.equal(res.headers['access-control-allow-origin'], undefined);
    if (closes) assert.equal(res.closed, true, `${req.method} with a body ends the connection`);
  }
  // The file is still there after PUT and DELETE.
  assert.equal((await request(app.port, { target: '/static/css/demo.css' })).status, 200);
});

test('oversize and overfull headers are refused; malformed requests get 400', async () => {
  const big = await request(app.port, { headers: { 'X-Big': 'a'.repeat(20000) } });
  assert.equal(big.status, 431);
  assert.equal(big.closed, true);
  const many = {};
  for (let i = 0; i < 100; i++) many[`X-Field-${i}`] = 'x';
  const full = await request(app.port, { headers: many });
  assert.equal(full.status, 431);
  for (const text of ['GARBAGE\r\n\r\n', 'GET / HTTP/9.9\r\nHost: x\r\n\r\n', 'GET / HTTP/1.1\r\nHost: \x01\r\nBad Header\r\n\r\n']) {
    const { raw, closed } = await exchange(app.port, text);
    const [res] = parseResponses(raw);
    assert.equal(res?.status, 400, JSON.stringify(text));
    assert.equal(closed, true);
  }
});

test('keep-alive carries several requests on one connection', async () => {
  const one = `GET /static/css/demo.css HTTP/1.1\r\nHost: ${host()}\r\n\r\n`;
  const head = `HEAD / HTTP/1.1\r\nHost: ${host()}\r\n\r\n`;
  const last = `GET /gui/client.js HTTP/1.1\r\nHost: ${host()}\r\nConnection: close\r\n\r\n`;
  const { raw } = await exchange(app.port, one + head + one + last);
  const responses = parseResponses(raw, ['GET', 'HEAD', 'GET', 'GET']);
  assert.deepEqual(responses.map((r) => r.status), [200, 200, 200, 200]);
  assert.equal(responses[0].body, 'body { margin: 0 }\n');
  assert.equal(responses[1].body, '');
});

test('WebSocket upgrade needs the page origin exactly and an allowed Host', async () => {
  const p = app.port;
  const cases = [
    [{}, 101],
    [{ host: `localhost:${p}`, origin: `http://localhost:${p}` }, 101],
    [{ origin: 'http://evil.example' }, 403],
    [{ origin: `http://localhost:${p}` }, 403], // another origin, though the same machine
    [{ origin: `https://127.0.0.1:${p}` }, 403],
    [{ origin: `http://127.0.0.1:${p + 1}` }, 403],
    [{ origin: 'null' }, 403],
    [{ origin: null }, 403],
    [{ host: `evil.example:${p}`, origin: `http://evil.example:${p}` }, 403], // DNS rebinding
    [{ path: '/ws?x=1' }, 101],
    [{ path: '/other' }, 404],
  ];
  for (const [options, status] of cases) {
    const ws = await RawWebSocket.open(p, options);
    assert.equal(ws.status, status, JSON.stringify(options));
    if (status === 101) {
      assert.equal(ws.headers['sec-websocket-extensions'], undefined, 'no compression');
      await ws.until((w) => w.messages.length > 0); // the initial page
    }
    ws.destroy();
  }
  // Asking for compression does not get it.
  const deflate = await RawWebSocket.open(p, { extraHeaders: { 'Sec-WebSocket-Extensions': 'permessage-deflate; client_max_window_bits' } });
  assert.equal(deflate.status, 101);
  assert.equal(deflate.headers['sec-websocket-extensions'], undefined);
  deflate.destroy();
});

test('bad WebSocket messages close that one window with a log line; others go on', async () => {
  const browser = await launchBrowser();
  try {
    const bystander = await openWindow(browser, app.url, { ready: '#fail' });
    const cases = [
      ['malformed', (ws) => ws.sendText('not json at all')],
      ['unknown kind', (ws) => ws.sendText('{"t":"zz"}')],
      ['binary', (ws) => ws.sendFrame(0x2, Buffer.from([1, 2, 3]))],
      ['oversize', (ws) => ws.sendText(`{"t":"i","h":1,"v":"${'x'.repeat(70 * 1024)}"}`)],
      ['oversize in fragments', (ws) => {
        for (let i = 0; i < 20; i++) ws.sendFrame(i === 0 ? 0x1 : 0x0, 'y'.repeat(8 * 1024), { fin: false });
      }],
      ['invalid UTF-8', (ws) => ws.sendFrame(0x1, Buffer.from([0x7b, 0xff, 0xfe, 0x7d]))],
    ];
    for (const [what, send] of cases) {
      const before = app.stderr().length;
      const ws = await RawWebSocket.open(app.port);
      assert.equal(ws.status, 101, what);
      await ws.until((w) => w.messages.length > 0);
      send(ws);
      await ws.until((w) => w.closed, 10000);
      await eventually(() => /window \d+ closed: /.test(app.stderr().slice(before)), { what: `log line for ${what}` });
      ws.destroy();
    }
    // The other window still works, and new windows still connect.
    await bystander.page.click('#inc');
    await bystander.page.waitForFunction(() => document.getElementById('count').textContent === '1');
    const late = await openWindow(browser, app.url, { ready: '#fail' });
    await late.page.click('#inc');
    await late.page.waitForFunction(() => document.getElementById('count').textContent === '1');
    assert.deepEqual(bystander.errors, []);
  } finally {
    await browser.close();
  }
  assert.equal(app.child.exitCode, null, 'the server is still running');
  assert.equal((await request(app.port, { target: '/' })).status, 200);
});

test('a window whose browser stops reading is dropped once its send queue is full', async () => {
  const before = app.stderr().length;
  const bystander = await RawWebSocket.open(app.port);
  await bystander.until((w) => w.messages.length > 0);
  const ws = await RawWebSocket.open(app.port);
  await ws.until((w) => w.messages.length > 0);
  const flood = ws.handleOf('flood');
  assert.equal(typeof flood, 'number');
  ws.pause();
  // 1 MiB per click: far more than the socket buffers and the 16 MiB queue hold.
  for (let i = 0; i < 150; i++) ws.sendText(JSON.stringify({ t: 'e', h: flood, k: 'click' }));
  await eventually(() => /window \d+ closed: .*send queue full/.test(app.stderr().slice(before)), {
    timeoutMs: 60000,
    what: 'the slow window dropped',
  });
  ws.destroy();
  // The other window is untouched: it still answers and is still open.
  const inc = bystander.handleOf('inc');
  const count = bystander.messages.length;
  bystander.sendText(JSON.stringify({ t: 'e', h: inc, k: 'click' }));
  await bystander.until((w) => w.messages.length > count);
  assert.equal(bystander.closed, false);
  bystander.destroy();
});

test('a request header that trickles in is cut off at the header deadline', async () => {
  const { connect } = await import('node:net');
  const socket = connect({ host: '127.0.0.1', port: app.port });
  const text = `GET / HTTP/1.1\r\nHost: ${host()}\r\nX-Slow: ${'a'.repeat(200)}\r\n\r\n`;
  let sent = 0;
  let answer = '';
  socket.on('data', (d) => (answer += d));
  const closed = new Promise((resolve) => socket.on('close', resolve));
  socket.on('error', () => {});
  // One byte every 200 ms: each read makes progress, but the whole header never completes in time.
  const timer = setInterval(() => {
    if (sent < text.length && !socket.destroyed) socket.write(text[sent++]);
  }, 200);
  await closed;
  clearInterval(timer);
  assert.ok(sent < text.length, 'the server ended the connection before the header was complete');
  assert.equal(answer, '');
});
