// The page web/try/index.html in headless Chromium: the examples chosen as a user chooses them,
// phrases typed and checked, forms and verbs asked for, each compared with veltron-cli's JSON.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { cli, cliCheck, examples, runCli, templateFiles } from './support.js';
import { formOf, makeBigDictionary } from './big-dictionary.js';
import { launchBrowser, startServer } from './browser.js';

let server;
let browser;
let page;
const exampleFiles = [...templateFiles().map((f) => f.path), path.join(examples, 'veltron.dic')];

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready]');
  await page.setInputFiles('#pick-files', exampleFiles);
  await page.waitForSelector('body[data-loaded]');
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the examples load: their commands and objects are listed', async () => {
  const status = await page.textContent('#load-status');
  assert.equal(status, 'Загружено: команд — 3, словарь veltron.dic: объектов — 6.');
  const commands = await page.$$eval('#commands > li > strong', (nodes) => nodes.map((n) => n.textContent));
  assert.deepEqual(commands, templateFiles().map((f) => f.name));
  const objects = await page.$$eval('#objects > li', (nodes) => nodes.map((n) => [n.value, n.textContent]));
  assert.deepEqual(objects, [[0, 'ключ'], [1, 'старый сундук'], [2, 'синий мяч'], [3, 'книга'], [4, 'стол'], [5, 'отмычка']]);
  await page.fill('#object-filter', 'ст');
  const found = await page.$$eval('#objects > li', (nodes) => nodes.map((n) => n.value));
  assert.deepEqual(found, [1, 4]);
});

test('a folder chosen loads its own template files and dictionary, not those of folders in it', async () => {
  const scratch = mkdtempSync(path.join(tmpdir(), 'veltron-page-'));
  try {
    const folder = path.join(scratch, 'игра');
    mkdirSync(path.join(folder, 'старое'), { recursive: true });
    for (const file of exampleFiles) {
      copyFileSync(file, path.join(folder, path.basename(file)));
    }
    copyFileSync(exampleFiles[0], path.join(folder, 'старое', 'лишний.tem'));
    await page.evaluate(() => {
      document.getElementById('load-status').textContent = '';
    });
    await page.setInputFiles('#pick-folder', folder);
    await page.waitForFunction(() => document.getElementById('load-status').textContent.startsWith('Загружено'));
    assert.equal(await page.textContent('#load-status'), 'Загружено: команд — 3, словарь veltron.dic: объектов — 6.');
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('phrases typed show the result and the report as check --json gives them', async () => {
  const phrases = ['взять книгу со стола', 'Отопри  старый сундук ключом', 'взять шкаф', 'прыгнуть', 'положи книгу на стол', 'взятт книгу'];
  const { results } = cliCheck(phrases);
  for (const [i, phrase] of phrases.entries()) {
    await page.fill('#phrase', phrase);
    await page.press('#phrase', 'Enter');
    await page.waitForFunction(
      (expected) => document.getElementById('report').textContent === expected,
      results[i].report.join('\n'),
      { timeout: 5000 },
    );
    const shown = await page.$$eval('#result dd', (nodes) => nodes.map((n) => n.textContent));
    const expected = results[i];
    assert.equal(await page.getAttribute('#result', 'data-outcome'), expected.outcome, phrase);
    assert.equal(shown[1], expected.command ?? '—', phrase);
    assert.equal(shown[2], expected.verb ?? '—', phrase);
    assert.equal(shown[3], expected.template === null ? '—' : `№${expected.template}`, phrase);
    const objects = expected.objects.map((o, k) => `№${o} ${expected.names[k]}`).join('; ') || '—';
    assert.equal(shown[4], objects, phrase);
    if (expected.suggestions?.length) {
      assert.equal(shown[6], expected.suggestions.map((s) => s.text).join(', '));
    }
  }
});

test('a phrase outside the code page is refused with a message', async () => {
  await page.fill('#phrase', 'взять 中');
  await page.click('#check-form button');
  await page.waitForSelector('#result .error');
  assert.match(await page.textContent('#result .error'), /U\+4E2D/);
  assert.equal(await page.isHidden('#report'), true);
});

test('forms and verbs show what forms --json and verbs --json give', async () => {
  const forms = JSON.parse(runCli(['forms', '--json', 'старый сундук']).stdout);
  await page.fill('#forms-text', 'старый сундук');
  await page.press('#forms-text', 'Enter');
  await page.waitForSelector('#forms-result table');
  const cells = await page.$$eval('#forms-result table:first-of-type td', (nodes) => nodes.map((n) => n.textContent));
  const expected = [1, 2, 3, 4, 5, 6].map((k) => `${forms.object.prefix[0]}${forms.object.prefix[k]} ${forms.object.main[0]}${forms.object.main[k]}`);
  assert.deepEqual(cells, expected);

  const verbs = JSON.parse(runCli(['verbs', '--json', 'взять']).stdout);
  await page.fill('#verbs-text', 'взять');
  await page.press('#verbs-text', 'Enter');
  await page.waitForSelector('#verbs-result .forms');
  assert.match(await page.textContent('#verbs-result .forms'), new RegExp(`^${verbs.forms.join(', ')} \\(совершенный вид\\)$`));

  await page.fill('#forms-text', 'книгу');
  await page.press('#forms-text', 'Enter');
  await page.waitForSelector('#forms-result .error');
  assert.equal(await page.textContent('#forms-result .error'), 'Это не именительный падеж; именительный — «книга».');
});

test('the page is used by keyboard alone: the file choosers and fields take focus in order', async () => {
  const order = [];
  for (let i = 0; i < 24; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  const expected = ['pick-files', 'pick-folder', 'object-filter', 'phrase', 'lenient', 'forms-text', 'verbs-text'];
  const start = order.indexOf('pick-files');
  const visited = order.slice(start).filter((id) => expected.includes(id)).slice(0, expected.length);
  assert.deepEqual(visited, expected, order.join(', '));
});

test('a damaged file is named in Russian and the page stays usable', async () => {
  const scratch = mkdtempSync(path.join(tmpdir(), 'veltron-page-'));
  try {
    const damaged = path.join(scratch, 'сломанный.tem');
    writeFileSync(damaged, Buffer.from([1, 2, 3]));
    await page.setInputFiles('#pick-files', [damaged]);
    await page.waitForSelector('#load-status.error');
    assert.match(await page.textContent('#load-status'), /сломанный.*повреждён/);
    await page.setInputFiles('#pick-files', exampleFiles);
    await page.waitForFunction(() => document.getElementById('load-status').textContent.startsWith('Загружено'));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('a dictionary of 100,000 objects loads in the worker; the list shows a part and finds', async () => {
  const scratch = mkdtempSync(path.join(tmpdir(), 'veltron-page-'));
  try {
    const { dic, objects } = makeBigDictionary(cli, scratch);
    await page.setInputFiles('#pick-files', [...templateFiles().map((f) => f.path), dic]);
    await page.waitForFunction(() => document.getElementById('load-status').textContent.startsWith('Загружено'), null, { timeout: 30000 });
    assert.equal(await page.textContent('#object-count'), '(100000)');
    assert.equal(await page.$$eval('#objects > li', (nodes) => nodes.length), 200);
    assert.equal(await page.textContent('#objects-more'), 'Показаны первые 200 из 100000; уточните поиск.');
    const target = objects[77777];
    await page.fill('#object-filter', formOf(target, 0));
    assert.ok((await page.$$eval('#objects > li', (nodes) => nodes.map((n) => n.value))).includes(77777));
    const phrase = `взять ${formOf(target, 3)}`;
    await page.fill('#phrase', phrase);
    await page.press('#phrase', 'Enter');
    await page.waitForFunction(() => document.querySelector('#result dl'));
    const expected = JSON.parse(runCli(['check', '--json', ...templateFiles().flatMap((f) => ['--templates', f.path]), '--dictionary', dic, phrase]).stdout);
    await page.waitForFunction((report) => document.getElementById('report').textContent === report, expected.report.join('\n'));
    assert.equal(await page.getAttribute('#result', 'data-outcome'), expected.outcome);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
    await page.setInputFiles('#pick-files', exampleFiles);
    await page.waitForFunction(() => document.getElementById('load-status').textContent.startsWith('Загружено: команд — 3, словарь veltron.dic'));
  }
});

test('at a phone width nothing is wider than the screen', async () => {
  await page.setViewportSize({ width: 360, height: 800 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.equal(overflow, 0);
  await page.setViewportSize({ width: 1280, height: 900 });
});

test('nothing is fetched from anywhere but the page\'s own server', () => {
  assert.ok(server.requests.includes('/web/veltron-core.wasm'));
  assert.ok(server.requests.every((p) => p.startsWith('/web/')), server.requests.join(' '));
});
