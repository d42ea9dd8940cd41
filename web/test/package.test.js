// What `npm pack` makes: exactly the module, its types, the WebAssembly beside it, the case-form
// table with its licence and the README; and that, unpacked elsewhere, it works by itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { exampleVocabulary } from './support.js';

const packageFolder = fileURLToPath(new URL('..', import.meta.url));

test('the package holds the files a user needs and nothing else', () => {
  const [packed] = JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json'], { cwd: packageFolder, stdio: ['ignore', 'pipe', 'ignore'] }));
  const files = packed.files.map((file) => file.path).sort();
  assert.deepEqual(files, [
    'FORMS-TABLE.md',
    'LICENSE',
    'LICENSE-CC-BY-SA-3.0.txt',
    'README.md',
    'forms.tbl.gz',
    'package.json',
    'veltron-core.mjs',
    'veltron-core.wasm',
    'veltron.d.ts',
    'veltron.js',
  ]);
  assert.ok(!files.some((file) => /test|\.map$|try\//.test(file)));
});

test('the package unpacked elsewhere recognises and makes forms', async () => {
  const scratch = mkdtempSync(path.join(tmpdir(), 'veltron-pack-'));
  try {
    const name = execFileSync('npm', ['pack', '--silent', '--pack-destination', scratch], { cwd: packageFolder, stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
    execFileSync('tar', ['-xzf', path.join(scratch, name), '-C', scratch]);
    const { Veltron } = await import(pathToFileURL(path.join(scratch, 'package', 'veltron.js')).href);
    const r = await Veltron.open(exampleVocabulary());
    assert.equal(r.recognise('взять книгу со стола').outcome, 'recognised');
    r.close();
    assert.equal((await Veltron.forms('ключ')).text, 'ключ');
    const types = readFileSync(path.join(scratch, 'package', 'veltron.d.ts'), 'utf8');
    assert.match(types, /export declare const Veltron/);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
