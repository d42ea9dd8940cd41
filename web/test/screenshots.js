// Pictures of the page with the examples loaded, a phrase checked and forms made, at a desktop's
// width and a phone's: node web/test/screenshots.js FOLDER (make screenshots).
import path from 'node:path';
import { mkdirSync } from 'node:fs';
import { examples, templateFiles } from './support.js';
import { launchBrowser, startServer } from './browser.js';

const folder = path.resolve(process.argv[2] ?? 'build/screens');
mkdirSync(folder, { recursive: true });
const server = await startServer();
const browser = await launchBrowser();
try {
  for (const [name, viewport] of [['desktop', { width: 1280, height: 900 }], ['phone', { width: 390, height: 844 }]]) {
    const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready]');
    await page.setInputFiles('#pick-files', [...templateFiles().map((f) => f.path), path.join(examples, 'veltron.dic')]);
    await page.waitForSelector('body[data-loaded]');
    await page.fill('#phrase', 'взять книгу со стола');
    await page.press('#phrase', 'Enter');
    await page.waitForSelector('#result dl');
    await page.fill('#forms-text', 'старый сундук');
    await page.press('#forms-text', 'Enter');
    await page.waitForSelector('#forms-result table');
    await page.fill('#verbs-text', 'взять');
    await page.press('#verbs-text', 'Enter');
    await page.waitForSelector('#verbs-result .forms');
    const file = path.join(folder, `web-try-${name}.png`);
    await page.screenshot({ path: file, fullPage: true });
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
