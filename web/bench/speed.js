// The web package's figures beside the native library's, in one run: the open of a vocabulary
// (its look-up tables built) and the recognition of a phrase with and without its report, on the
// examples and on a dictionary of 100,000 objects; and the module's size.
//   node web/bench/speed.js [BUILD]   (BUILD: the release build with bench_web_baseline and
//                                     veltron-cli; default build/release)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { Veltron } from '../veltron.js';
import { examples, root, templateFiles } from '../test/support.js';
import { formOf, makeBigDictionary } from '../test/big-dictionary.js';

const build = path.resolve(process.argv[2] ?? path.join(root, 'build/release'));
const scratch = mkdtempSync(path.join(tmpdir(), 'veltron-speed-'));

// 100,000 objects; the phrases name them, with words unknown and a verb unknown among them.
function bigVocabulary() {
  const { dic, objects, pick, stem } = makeBigDictionary(path.join(build, 'cli/veltron-cli'), scratch);
  const phrases = [];
  for (let i = 0; i < 300; i++) {
    const a = objects[pick(objects.length)];
    const b = objects[pick(objects.length)];
    phrases.push([`взять ${formOf(a, 3)}`, `взять ${formOf(a, 3)} со ${formOf(b, 1)}`, `взять ${stem()}`, `прыгнуть ${formOf(a, 3)}`][pick(4)]);
  }
  return { dic, phrases };
}

function examplePhrases() {
  const suite = JSON.parse(readFileSync(path.join(examples, 'veltron.suite.json'), 'utf8'));
  return suite.cases.map((c) => c.phrase);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The time of one call, in microseconds: the median of rounds of at least 0.2 s.
function perCall(fn, count) {
  const rounds = [];
  for (let round = 0; round < 5; round++) {
    let calls = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0n;
    while (elapsed < 200_000_000n) {
      for (let i = 0; i < count; i++) {
        fn(i);
      }
      calls += count;
      elapsed = process.hrtime.bigint() - start;
    }
    rounds.push(Number(elapsed) / 1000 / calls);
  }
  return median(rounds);
}

async function web(dictionaryPath, phrases) {
  const templates = templateFiles().map(({ name, path: file }) => ({ name, bytes: readFileSync(file) }));
  const dictionary = readFileSync(dictionaryPath);
  // Rounds of at least 0.2 s (and three opens) each, as for the phrases; the median of five.
  const opens = [];
  for (let round = 0; round < 5; round++) {
    let count = 0;
    const start = performance.now();
    while (count < 3 || performance.now() - start < 200) {
      (await Veltron.open({ templates, dictionary })).close();
      count++;
    }
    opens.push((performance.now() - start) / count);
  }
  const r = await Veltron.open({ templates, dictionary });
  const withReport = perCall((i) => r.recognise(phrases[i]), phrases.length);
  const withoutReport = perCall((i) => r.recognise(phrases[i], { report: false }), phrases.length);
  r.close();
  return { open: median(opens) * 1000, withReport, withoutReport };
}

function native(dictionaryPath, phrases) {
  const phrasesFile = path.join(scratch, 'phrases.txt');
  writeFileSync(phrasesFile, phrases.join('\n') + '\n');
  const out = execFileSync(path.join(build, 'bench/web/bench_web_baseline'), [
    '--templates', examples, '--dictionary', dictionaryPath, '--phrases', phrasesFile,
    '--benchmark_format=json', '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true',
  ]);
  const medians = Object.fromEntries(
    JSON.parse(out).benchmarks.filter((b) => b.aggregate_name === 'median').map((b) => [b.run_name, b.real_time * (b.time_unit === 'ms' ? 1000 : b.time_unit === 'ns' ? 0.001 : 1)]),
  );
  return { open: medians.BM_Open, withReport: medians.BM_RecogniseJson, withoutReport: medians.BM_RecogniseWithoutReport };
}

function row(label, w, n) {
  return `${label.padEnd(34)} ${w.toFixed(2).padStart(10)} µs ${n.toFixed(2).padStart(10)} µs ${(w / n).toFixed(2).padStart(6)} ×`;
}

// The page in headless Chromium: from the navigation to the examples listed, and the load of the
// big dictionary with the longest stretch the main thread was busy meanwhile.
async function page(bigDic) {
  const { launchBrowser, startServer } = await import('../test/browser.js');
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const tab = await browser.newPage();
    const files = templateFiles().map((f) => f.path);
    const start = Date.now();
    await tab.goto(server.url);
    await tab.waitForSelector('body[data-ready]');
    await tab.setInputFiles('#pick-files', [...files, path.join(examples, 'veltron.dic')]);
    await tab.waitForSelector('body[data-loaded]');
    const examplesMs = Date.now() - start;
    await tab.evaluate(() => {
      window.longest = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longest = Math.max(window.longest, entry.duration);
      }).observe({ type: 'longtask' });
    });
    const bigStart = Date.now();
    await tab.setInputFiles('#pick-files', [...files, bigDic]);
    await tab.waitForFunction(() => document.getElementById('object-count').textContent === '(100000)', null, { timeout: 60000 });
    const bigMs = Date.now() - bigStart;
    const longest = await tab.evaluate(() => window.longest);
    return { examplesMs, bigMs, longest };
  } finally {
    await browser.close();
    await server.close();
  }
}

try {
  const big = bigVocabulary();
  const workloads = [
    ['examples', path.join(examples, 'veltron.dic'), examplePhrases()],
    ['100,000 objects', big.dic, big.phrases],
  ];
  console.log(`${''.padEnd(34)} ${'web'.padStart(13)} ${'native'.padStart(13)}  ratio`);
  for (const [name, dic, phrases] of workloads) {
    const w = await web(dic, phrases);
    const n = native(dic, phrases);
    console.log(row(`${name}: open`, w.open, n.open));
    console.log(row(`${name}: per phrase, with report`, w.withReport, n.withReport));
    console.log(row(`${name}: per phrase, no report`, w.withoutReport, n.withoutReport));
  }
  const shown = await page(big.dic);
  console.log(`page: the examples loaded ${shown.examplesMs} ms after the navigation; 100,000 objects loaded and listed in ${shown.bigMs} ms, the main thread busy ${shown.longest.toFixed(0)} ms at the longest (0: no task over 50 ms)`);
  const moduleFiles = ['veltron-core.wasm', 'veltron-core.mjs'].map((f) => readFileSync(new URL(`../${f}`, import.meta.url)));
  const raw = moduleFiles.reduce((sum, b) => sum + b.length, 0);
  const gzipped = moduleFiles.reduce((sum, b) => sum + gzipSync(b, { level: 9 }).length, 0);
  const table = statSync(new URL('../forms.tbl.gz', import.meta.url)).size;
  console.log(`module (.wasm + glue): ${(raw / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB gzipped; case-form table apart: ${(table / 1024).toFixed(0)} KiB`);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
