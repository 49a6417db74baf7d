// What the browser tests of the real program share: its style sheet for the working folder, one
// chromium for all tests of a file, and the places of the main board's cells.
import { after, before } from 'node:test';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, repoRoot } from './harness.mjs';

// The files of a working folder in which the page is styled as it ships.
export const styledFiles = () => ({ 'css/style.css': readFileSync(join(repoRoot, 'css', 'style.css')) });

// One chromium for the tests of the calling file, launched before them and closed after them.
export function sharedBrowser() {
  const shared = { browser: undefined };
  before(async () => {
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}

// The cell panel of (row, column) in the board `root` stands in: area (row/3)*3 + column/3,
// place (row%3)*3 + column%3 within it.
export const cell = (r, c, root = '') =>
  `${root}#sudokuGridParentPanel > #sudokuGridAreaPanel:nth-child(${Math.floor(r / 3) * 3 + Math.floor(c / 3) + 1})` +
  ` > #sudokuGridCellPanel:nth-child(${(r % 3) * 3 + (c % 3) + 1})`;
export const valueLabel = (r, c, root = '') => `${cell(r, c, root)} > #sudokuGridCellLabel`;
export const candidate = (r, c, d, root = '') =>
  `${cell(r, c, root)} #sudokuGridCellSubCellPanel:nth-child(${d}) > #sudokuGridCellSubCellLabel`;

// Enters digit d at (r, c) through its candidate and waits until the page shows it.
export async function enter(page, r, c, d) {
  await page.click(candidate(r, c, d));
  await page.waitForFunction(([s, t]) => document.querySelector(s).textContent === t, [valueLabel(r, c), String(d)]);
}
