// Starting the runtime: the port range, a port that is taken, the bind address from ADDR.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { binaryPath, runToExit, startAppFor } from './lib/harness.mjs';
import { request } from './lib/raw.mjs';

const demo = binaryPath('gui-demo');

function canConnect(host, port) {
  return new Promise((resolve) => {
    const socket = connect({ host, port });
    socket.on('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.on('error', () => resolve(false));
  });
}

test('a port outside 0..65535 or a bad ADDR is a clear error with exit status 2', async () => {
  const cases = [
    [['65536'], {}, /port 65536 is outside 0\.\.65535/],
    [['-1'], {}, /port -1 is outside 0\.\.65535/],
    [['9223372036854775807'], {}, /outside 0\.\.65535/],
    [['0'], { ADDR: 'example.com' }, /ADDR=example\.com is not an IP address/],
    [['0'], { ADDR: '127.0.0.1:80' }, /not an IP address/],
  ];
  for (const [args, env, message] of cases) {
    const { code, stderr } = await runToExit(demo, args, { env });
    assert.equal(code, 2, `${args} ${JSON.stringify(env)}`);
    assert.match(stderr, message);
    assert.doesNotMatch(stderr, /^http:/);
  }
});

test('a port that is taken ends the process with a message and a non-zero status', async (t) => {
  const app = await startAppFor(t, demo);
  const { code, stderr } = await runToExit(demo, [String(app.port)]);
  assert.notEqual(code, 0);
  assert.notEqual(code, null);
  assert.match(stderr, new RegExp(`cannot listen on 127\\.0\\.0\\.1:${app.port}: `));
  // The first server is unaffected.
  assert.equal((await request(app.port, { target: '/' })).status, 200);
});

test('port 0 picks a free port; by default only 127.0.0.1 listens', async (t) => {
  const app = await startAppFor(t, demo, { env: { PORT: '1' } });
  assert.match(app.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  assert.ok(app.port > 0);
  assert.equal(await canConnect('127.0.0.1', app.port), true);
  assert.equal(await canConnect('127.0.0.2', app.port), false);
  assert.equal(await canConnect('::1', app.port), false);
});

test('ADDR names the bind address, IPv6 literals included', async (t) => {
  const v6 = await startAppFor(t, demo, { env: { ADDR: '::1' } });
  assert.match(v6.url, /^http:\/\/\[::1\]:\d+\/$/);
  const page = await request(v6.port, { target: '/', address: '::1' });
  assert.equal(page.status, 200);
  assert.equal(await canConnect('127.0.0.1', v6.port), false);

  const other = await startAppFor(t, demo, { env: { ADDR: '127.0.0.2' } });
  assert.match(other.url, /^http:\/\/127\.0\.0\.2:\d+\/$/);
  assert.equal((await request(other.port, { target: '/', address: '127.0.0.2' })).status, 200);
  assert.equal(await canConnect('127.0.0.1', other.port), false);
});
