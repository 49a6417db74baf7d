// Board files end to end: the real program in a temporary working folder, driven in chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  chmodSync,
  existsSync,
  lstatSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import { binaryPath, buildDir, giveToUser, openWindow, startAppFor, testsRunAsRoot } from './lib/harness.mjs';
import { sharedBrowser, styledFiles, cell, valueLabel, enter } from './lib/board.mjs';

const program = binaryPath('sudoku-solver');
const files = styledFiles();
const shared = sharedBrowser();

// The 81 value texts of the main board, "." for an empty cell.
const boardDigits = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#mainSudokuGridPanel #sudokuGridCellLabel')].map((e) => e.textContent || '.').join(''),
  );

const button = (text) => `#boardOperationButtonPanel > button:has(label:text-is("${text}"))`;
const dialogButton = (text) => `#dialogActionPanel > button.dialogButton:text-is("${text}")`;

async function openDialog(page, text) {
  await page.click(button(text));
  await page.waitForSelector('#dialogBackGrayoutPanel');
}
const dialogGone = (page) => page.waitForSelector('#dialogBackGrayoutPanel', { state: 'detached' });
const entryTexts = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#dialogFileNamePanel')].map((e) => e.textContent));
const message = (page) => page.evaluate(() => document.getElementById('dialogMessageLabel').textContent);

// Opens the dialog, types the name and clicks the action button.
async function run(page, buttonText, caption, name) {
  await openDialog(page, buttonText);
  await page.fill('#dialogActionFileNameInput', name);
  await page.click(dialogButton(caption));
}

async function openMain(t, options = {}) {
  const app = await startAppFor(t, program, { files, ...options });
  const win = await openWindow(shared.browser, app.url, { ready: '#sudokuGridParentPanel' });
  t.after(win.close);
  return { app, ...win };
}

test('a board saved as "テスト 1" is listed, and loads back after a clear', async (t) => {
  const { app, page, errors } = await openMain(t);
  for (const [r, c, d] of [[0, 0, 5], [0, 1, 3], [4, 4, 7], [8, 8, 9]]) await enter(page, r, c, d);
  const digits = await boardDigits(page);

  await run(page, '盤面をセーブ', '書き込む', 'テスト 1');
  await dialogGone(page);
  assert.equal(
    readFileSync(join(app.dir, 'data', 'テスト 1.board'), 'utf8'),
    '5,3, , , , , , , \n' + ' , , , , , , , , \n'.repeat(3) + ' , , , ,7, , , , \n' +
      ' , , , , , , , , \n'.repeat(3) + ' , , , , , , , ,9',
  );

  await page.click(button('盤面を初期化'));
  await page.waitForFunction(() =>
    [...document.querySelectorAll('#mainSudokuGridPanel #sudokuGridCellLabel')].every((e) => e.textContent === ''),
  );

  await openDialog(page, '盤面をロード');
  assert.deepEqual(await entryTexts(page), ['テスト 1.board']);
  await page.click('#dialogFileNamePanel:text-is("テスト 1.board")');
  await page.waitForFunction(() => document.getElementById('dialogActionFileNameInput').value === 'テスト 1');
  await page.click(dialogButton('読み込む'));
  await dialogGone(page);
  assert.equal(await boardDigits(page), digits);
  // the loaded board is editable
  await page.click(valueLabel(0, 0));
  await page.waitForFunction((s) => document.querySelector(s).textContent === '', valueLabel(0, 0));
  assert.deepEqual(errors, []);
});

test('loading a missing board says so in the dialog and keeps the board and the page', async (t) => {
  const { page, errors } = await openMain(t);
  await enter(page, 2, 2, 8);
  await page.evaluate(() => {
    window.notReloaded = true;
  });
  const logs = await page.evaluate(() => document.getElementById('sudokuAnalysePanel').outerHTML);
  const digits = await boardDigits(page);

  await run(page, '盤面をロード', '読み込む', 'nope');
  await page.waitForFunction(() => document.getElementById('dialogMessageLabel').textContent !== '');
  assert.equal(await message(page), '読み込めませんでした: nope.board（ファイルがありません）');
  assert.ok(await page.isVisible('#dialogMessageLabel'));
  assert.ok(await page.isVisible('#dialogBackGrayoutPanel'));
  assert.equal(await boardDigits(page), digits);
  assert.equal(await page.evaluate(() => document.getElementById('sudokuAnalysePanel').outerHTML), logs);
  assert.equal(await page.evaluate(() => window.notReloaded), true);

  await page.click(dialogButton('閉じる'));
  await dialogGone(page);
  await enter(page, 2, 3, 1); // the window still works
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.deepEqual(errors, []);
});

test('names that reach outside "data" are refused and nothing is written', async (t) => {
  const { app, page } = await openMain(t);
  await enter(page, 0, 0, 1);
  mkdirSync(join(app.dir, 'data', 'a'));
  for (const name of ['../x', 'a/b']) {
    await run(page, '盤面をセーブ', '書き込む', name);
    await page.waitForFunction(() => document.getElementById('dialogMessageLabel').textContent !== '');
    assert.equal(await message(page), `書き込めませんでした: ${name}.board（名前に「/」や NUL 文字は使えません）`);
    await page.click(dialogButton('閉じる'));
    await dialogGone(page);
  }
  assert.deepEqual(readdirSync(app.dir).sort(), ['css', 'data']);
  assert.deepEqual(readdirSync(join(app.dir, 'data')), ['a']);
  assert.deepEqual(readdirSync(join(app.dir, 'data', 'a')), []);
  assert.equal(existsSync(join(app.dir, 'x.board')), false);
});

test('a save is refused over a read-only file and goes through a symbolic link', async (t) => {
  const { app, page, errors } = await openMain(t, { asUser: true });
  const data = join(app.dir, 'data');
  writeFileSync(join(data, 'ro.board'), '9');
  chmodSync(join(data, 'ro.board'), 0o444);
  writeFileSync(join(data, 'target.board'), '1');
  chmodSync(join(data, 'target.board'), 0o640);
  symlinkSync('target.board', join(data, 'link.board'));
  if (testsRunAsRoot) giveToUser(data);
  await enter(page, 0, 0, 5);

  await run(page, '盤面をセーブ', '書き込む', 'ro');
  await page.waitForFunction(() => document.getElementById('dialogMessageLabel').textContent !== '');
  assert.equal(await message(page), '書き込めませんでした: ro.board（アクセスが拒否されました）');
  assert.equal(readFileSync(join(data, 'ro.board'), 'utf8'), '9');
  assert.equal(statSync(join(data, 'ro.board')).mode & 0o777, 0o444);
  await page.click(dialogButton('閉じる'));
  await dialogGone(page);

  await run(page, '盤面をセーブ', '書き込む', 'link');
  await dialogGone(page);
  assert.ok(lstatSync(join(data, 'link.board')).isSymbolicLink());
  assert.equal(readlinkSync(join(data, 'link.board')), 'target.board');
  assert.equal(readFileSync(join(data, 'target.board'), 'utf8').slice(0, 2), '5,');
  assert.equal(statSync(join(data, 'target.board')).mode & 0o777, 0o640);
  assert.deepEqual(readdirSync(data).sort(), ['link.board', 'ro.board', 'target.board']);
  assert.deepEqual(errors, []);
});

test('screenshot of the open board file dialog', async (t) => {
  const { app, page } = await openMain(t);
  for (const name of ['問題 01', '問題 02', 'hard-17', '.board', 'テスト 1']) {
    writeFileSync(join(app.dir, 'data', `${name}.board`), '1,2,3');
  }
  await page.setViewportSize({ width: 1100, height: 640 });
  await enter(page, 0, 0, 5);
  await run(page, '盤面をロード', '読み込む', 'missing');
  await page.waitForFunction(() => document.getElementById('dialogMessageLabel').textContent !== '');
  await page.mouse.move(0, 0);
  const dir = join(buildDir, 'screenshots');
  mkdirSync(dir, { recursive: true });
  await page.screenshot({ path: join(dir, 'board-file-dialog.png') });
  // The dialog lies over the page, centred, with its list, input and buttons inside it.
  const facts = await page.evaluate(() => {
    const rect = (id) => document.getElementById(id).getBoundingClientRect();
    const grey = rect('dialogBackGrayoutPanel');
    const panel = rect('dialogPanel');
    return {
      covers: grey.width === window.innerWidth && grey.height === window.innerHeight,
      centred: Math.abs(panel.left + panel.width / 2 - window.innerWidth / 2) < 2,
      inside: ['dialogpathsScrollPanel', 'dialogActionPanel', 'dialogMessageLabel'].every((id) => {
        const r = rect(id);
        return r.left >= panel.left && r.right <= panel.right && r.bottom <= panel.bottom;
      }),
    };
  });
  assert.deepEqual(facts, { covers: true, centred: true, inside: true });
});

test('a very long text pasted as the name is refused, and the window, board and logs stay', async (t) => {
  const { app, page, errors } = await openMain(t);
  await enter(page, 0, 0, 5);
  await enter(page, 4, 4, 7);
  await page.click('#startSolveButton');
  await page.waitForFunction(() => document.getElementById('sudokuAnalysePanel').textContent.includes('計算所要時間:'));
  await page.evaluate(() => {
    window.notReloaded = true;
  });
  const digits = await boardDigits(page);
  const logs = () => page.evaluate(() => document.getElementById('sudokuAnalysePanel').outerHTML);
  const logsBefore = await logs();

  const pastes = [['a', 70_000], ['b', 1_000_000], ['漢', 30_000]]; // kanji: 3 bytes each in UTF-8
  const actions = [['盤面をセーブ', '書き込む', '書き込めませんでした'], ['盤面をロード', '読み込む', '読み込めませんでした']];
  let saved = []; // the files in data/
  for (const [i, [text, times]] of pastes.entries()) {
    for (const [buttonText, caption, failed] of actions) {
      await openDialog(page, buttonText);
      await page.evaluate(([s, n]) => {
        document.getElementById('dialogActionFileNameInput').focus();
        document.execCommand('insertText', false, s.repeat(n));
      }, [text, times]);
      await page.click(dialogButton(caption));
      await page.waitForFunction(() => document.getElementById('dialogMessageLabel').textContent !== '');
      assert.equal(await message(page), `${failed}: ${text.repeat(256)}….board（名前が長すぎます）`);
      assert.equal(await page.evaluate(() => window.notReloaded), true);
      assert.equal(await boardDigits(page), digits);
      assert.equal(await logs(), logsBefore);
      assert.deepEqual(readdirSync(join(app.dir, 'data')), saved);
      if (i < pastes.length - 1) {
        await page.click(dialogButton('閉じる'));
        await dialogGone(page);
        continue;
      }
      // A short name typed next in the same dialog saves, and then loads.
      await page.fill('#dialogActionFileNameInput', 'short');
      await page.click(dialogButton(caption));
      await dialogGone(page);
      saved = ['short.board'];
    }
  }
  assert.deepEqual(readdirSync(join(app.dir, 'data')), saved);
  assert.equal(await boardDigits(page), digits);
  assert.equal(await logs(), logsBefore);
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.deepEqual(errors, []);
});
