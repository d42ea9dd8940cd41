// Opening vocabularies from bytes, their read-back, and the failures of an open.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { Veltron, VeltronError } from '../veltron.js';
import { exampleVocabulary, examples, root, runCli, templateFiles } from './support.js';

test('the commands and objects read back are those of the files', async () => {
  const r = await Veltron.open(exampleVocabulary());
  const expected = templateFiles().map(({ name }) => {
    const twin = JSON.parse(readFileSync(path.join(examples, `${name}.templates.json`), 'utf8'));
    return { name, verbs: twin.verbs, templates: twin.templates };
  });
  assert.deepEqual(r.commands, expected);
  const dictionary = JSON.parse(readFileSync(path.join(examples, 'veltron.dictionary.json'), 'utf8'));
  const names = dictionary.objects.map((o) => [o.prefix[0] + o.prefix[1], o.main[0] + o.main[1]].filter(Boolean).join(' '));
  assert.deepEqual(r.objects, names);
  assert.equal(r.objectCount, names.length);
  // What is handed out is a copy: changing it changes nothing inside.
  r.commands[0].verbs.push('прыгнуть');
  assert.equal(r.recognise('прыгнуть').outcome, 'unknown-verb');
  r.close();
});

test('the bytes may come as any view of them; the dictionary may be left out', async () => {
  const { templates, dictionary } = exampleVocabulary();
  const buffer = dictionary.buffer.slice(dictionary.byteOffset, dictionary.byteOffset + dictionary.byteLength);
  for (const dict of [buffer, new DataView(buffer), { name: 'veltron.dic', bytes: dictionary }]) {
    const r = await Veltron.open({ templates, dictionary: dict });
    assert.equal(r.recognise('взять книгу со стола').outcome, 'recognised');
    r.close();
  }
  const bare = await Veltron.open({ templates });
  assert.equal(bare.objectCount, 0);
  assert.equal(bare.recognise('взять книгу').outcome, 'unknown-word');
  bare.close();
});

test('the library opened in memory recognises as the CLI on the test fixture', async () => {
  const tem = path.join(root, 'tests/support/veltron.tem');
  const r = await Veltron.open({ templates: [{ name: 'veltron', bytes: readFileSync(tem) }] });
  const phrase = r.commands[0].verbs[0];
  const cli = JSON.parse(runCli(['check', '--json', '--templates', tem, phrase]).stdout);
  assert.deepEqual(r.recognise(phrase), cli);
  r.close();
});

test('a damaged file is refused with its status and the message naming it', async () => {
  const { templates, dictionary } = exampleVocabulary();
  const cases = [
    { what: 'a template file cut short', options: { templates: [{ name: 'взять', bytes: templates[0].bytes.subarray(0, 5) }] }, status: 4, names: 'взять' },
    { what: 'a dictionary cut short', options: { templates, dictionary: { name: 'мой.dic', bytes: dictionary.subarray(0, 7) } }, status: 4, names: 'мой.dic' },
    { what: 'no template file', options: { templates: [] }, status: 1 },
  ];
  for (const { what, options, status, names } of cases) {
    await assert.rejects(
      Veltron.open(options),
      (error) => error instanceof VeltronError && error.status === status && (!names || error.message.includes(names)),
      what,
    );
  }
  const damaged = await Veltron.open(cases[0].options).catch((error) => error);
  assert.match(damaged.message, /[а-яё]/i, 'the message is the Russian one of the window');
  for (const bad of [undefined, {}, { templates: 'взять.tem' }, { templates: [{ name: 'x', bytes: 'text' }] }]) {
    await assert.rejects(Veltron.open(bad), { status: 1 });
  }
});

test('the package is the version of the library it carries', async () => {
  const pkg = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
  assert.equal(await Veltron.version(), pkg.version);
});
