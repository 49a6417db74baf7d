// Shared helpers of the browser tests: start a program of the build on a free port from a
// temporary working folder, drive Debian's chromium through playwright-core, and stop all
// of it again, also when a test fails or the test process ends early.
import { spawn } from 'node:child_process';
import {
  chmodSync,
  chownSync,
  copyFileSync,
  existsSync,
  mkdtempSync,
  mkdirSync,
  readdirSync,
  rmSync,
  writeFileSync,
  statSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
// The build folder holding the programs; BUILD_DIR overrides it.
export const buildDir = process.env.BUILD_DIR ? resolve(process.env.BUILD_DIR) : join(repoRoot, 'build');

export function binaryPath(name) {
  return join(buildDir, name);
}

// The user that `asUser` runs programs as when the tests run as root.
export const ordinaryUser = { uid: 65534, gid: 65534 };
export const testsRunAsRoot = process.getuid?.() === 0;

// Hands the folder and everything in it to the ordinary user.
export function giveToUser(path) {
  chownSync(path, ordinaryUser.uid, ordinaryUser.gid);
  if (statSync(path).isDirectory()) {
    for (const name of readdirSync(path)) giveToUser(join(path, name));
  }
}

// Processes still running; killed when the test process exits, whatever the reason.
const running = new Set();
process.on('exit', () => {
  for (const child of running) {
    try {
      child.kill('SIGKILL');
    } catch {
      // already gone
    }
  }
});

// A fresh working folder with css/ and data/ in it, plus the given files
// ({"css/style.css": "body{}", ...}; paths relative to the folder).
export function makeWorkFolder(files = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'e2e-'));
  mkdirSync(join(dir, 'css'));
  mkdirSync(join(dir, 'data'));
  for (const [path, content] of Object.entries(files)) {
    const full = join(dir, path);
    mkdirSync(dirname(full), { recursive: true });
    writeFileSync(full, content);
  }
  return dir;
}

// Starts `binary` in a working folder and waits for its first stderr line, the URL it serves.
// Options:
//   args(port)  the command line for a port (default: the port alone); port defaults to 0
//   dir         the working folder (default: a fresh one from makeWorkFolder(files))
//   files       files for the fresh working folder
//   env         extra environment variables (ADDR is removed unless given here)
//   timeoutMs   how long to wait for the URL (default 15 s)
//   asUser      run it without the rights of root, so that file modes bind it as they bind a
//               user: when the tests run as root, as the ordinary user, from a copy of the
//               binary that this user may run, with the working folder given to this user
// Returns { url, port, dir, child, stderr(), waitForLog(re), stop(), exited }.
export async function startApp(binary, options = {}) {
  const port = options.port ?? 0;
  const args = (options.args ?? ((p) => [String(p)]))(port);
  const ownDir = options.dir === undefined;
  const dir = options.dir ?? makeWorkFolder(options.files);
  const env = { ...process.env };
  delete env.ADDR;
  Object.assign(env, options.env ?? {});
  if (!existsSync(binary)) throw new Error(`program not built: ${binary}`);

  let program = binary;
  let programDir;
  const spawnOptions = { cwd: dir, env, stdio: ['ignore', 'pipe', 'pipe'] };
  if (options.asUser && testsRunAsRoot) {
    programDir = mkdtempSync(join(tmpdir(), 'e2e-bin-'));
    chmodSync(programDir, 0o755);
    program = join(programDir, 'program');
    copyFileSync(binary, program);
    chmodSync(program, 0o755);
    chmodSync(dir, 0o755);
    giveToUser(dir);
    Object.assign(spawnOptions, ordinaryUser);
  }
  const child = spawn(program, args, spawnOptions);
  running.add(child);
  let log = '';
  const watchers = new Set();
  child.stdout.resume();
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    log += chunk;
    for (const w of watchers) w();
  });
  const exited = new Promise((res) => {
    child.on('exit', (code, signal) => {
      running.delete(child);
      res({ code, signal });
      for (const w of watchers) w();
    });
  });
  let hasExited = false;
  exited.then(() => {
    hasExited = true;
  });

  // Resolves with the first match of `re` in the log, rejects on exit or timeout.
  function waitForLog(re, timeoutMs = 10000) {
    return new Promise((res, rej) => {
      const check = () => {
        const m = log.match(re);
        if (m) {
          done();
          res(m);
        } else if (hasExited) {
          done();
          rej(new Error(`program ended before ${re} was logged; log:\n${log}`));
        }
      };
      const timer = setTimeout(() => {
        done();
        rej(new Error(`no ${re} in the log within ${timeoutMs} ms; log:\n${log}`));
      }, timeoutMs);
      const done = () => {
        clearTimeout(timer);
        watchers.delete(check);
      };
      watchers.add(check);
      check();
    });
  }

  async function stop() {
    if (!hasExited) {
      child.kill('SIGTERM');
      const killer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(killer);
    }
    if (ownDir && !options.keepDir) rmSync(dir, { recursive: true, force: true });
    if (programDir) rmSync(programDir, { recursive: true, force: true });
  }

  let url;
  try {
    const m = await waitForLog(/^([^\n]*)\n/, options.timeoutMs ?? 15000);
    url = m[1];
    if (!/^http:\/\/\S+\/$/.test(url)) throw new Error(`first log line is not a URL: ${url}`);
  } catch (e) {
    await stop();
    throw e;
  }
  return {
    url,
    port: Number(new URL(url).port || 80),
    dir,
    child,
    exited,
    stderr: () => log,
    waitForLog,
    stop,
  };
}

// startApp inside a node:test test, stopped when the test ends (also on failure).
export async function startAppFor(t, binary, options = {}) {
  const app = await startApp(binary, options);
  t.after(() => app.stop());
  return app;
}

// The chromium to drive: $CHROMIUM, else `chromium` (or `chromium-browser`) on PATH,
// else /usr/bin/chromium.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        if (statSync(candidate).isFile()) return candidate;
      } catch {
        // not here
      }
    }
  }
  return '/usr/bin/chromium';
}

// Flags that keep chromium from reaching out to the network (closed on test machines).
export const chromiumArgs = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Launches headless chromium; playwright gives each launch a fresh, temporary profile.
export async function launchBrowser() {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: chromiumArgs });
}

// launchBrowser inside a node:test test, closed when the test ends.
export async function launchBrowserFor(t) {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  return browser;
}

// Opens `url` in a new window (its own browser context) and collects the page's errors.
// Resolves once `ready` (a selector, default "body > *") is on the page.
// `prepare(page)` runs before the page is loaded (init scripts, routes, frame listeners).
export async function openWindow(browser, url, { ready = 'body > *', timeout = 10000, prepare } = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  if (prepare) await prepare(page);
  await page.goto(url);
  if (ready) await page.waitForSelector(ready, { timeout });
  return { page, context, errors, close: () => context.close() };
}

// Waits until `fn` returns a truthy value (polling every 20 ms), at most timeoutMs.
export async function eventually(fn, { timeoutMs = 10000, what = 'condition' } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`${what} not reached within ${timeoutMs} ms (last: ${last})`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Runs `binary` to its end (for starts that must fail) in a fresh working folder.
// Resolves { code, signal, stderr }; kills it after timeoutMs if it is still running.
export async function runToExit(binary, args, { env = {}, timeoutMs = 10000 } = {}) {
  const dir = makeWorkFolder();
  const fullEnv = { ...process.env };
  delete fullEnv.ADDR;
  Object.assign(fullEnv, env);
  const child = spawn(binary, args, { cwd: dir, env: fullEnv, stdio: ['ignore', 'ignore', 'pipe'] });
  running.add(child);
  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (d) => (stderr += d));
  const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
  const { code, signal } = await new Promise((res) => child.on('exit', (c, s) => res({ code: c, signal: s })));
  clearTimeout(timer);
  running.delete(child);
  rmSync(dir, { recursive: true, force: true });
  return { code, signal, stderr };
}
