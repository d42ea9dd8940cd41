// The package's recognition against veltron-cli check --json on the examples: the suite's
// phrases, random phrases made of the vocabulary's words, and inputs that the CLI refuses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Veltron, VeltronError } from '../veltron.js';
import { cli, cliCheck, exampleVocabulary, examples, runCli, templateFiles } from './support.js';

const recogniser = await Veltron.open(exampleVocabulary());

// veltron-cli checks its lines one after another on one model: a phrase that no command holds
// keeps the parameters of the phrase before it, where a phrase checked alone has none.
function comparable(result) {
  return result.command === null ? { ...result, parameters: 'carried' } : result;
}

function assertSameAsCli(phrases, options = {}) {
  const extra = [...(options.lenient ? ['--lenient'] : []), ...(options.scope ? ['--scope', options.scope.join(',') || '-'] : [])];
  const { results, stderr } = cliCheck(phrases, extra);
  assert.equal(stderr, '');
  assert.equal(results.length, phrases.length);
  phrases.forEach((phrase, i) => {
    const ours = recogniser.recognise(phrase, options);
    assert.deepEqual(comparable(ours), comparable(results[i]), `phrase ${JSON.stringify(phrase)}`);
    const bare = recogniser.recognise(phrase, { ...options, report: false });
    assert.deepEqual(comparable(bare), comparable({ ...results[i], report: [] }), `phrase ${JSON.stringify(phrase)} without its report`);
  });
}

test('the suite of the examples gives what check --json gives', () => {
  const suite = JSON.parse(readFileSync(path.join(examples, 'veltron.suite.json'), 'utf8'));
  const phrases = suite.cases.map((c) => c.phrase);
  assert.ok(phrases.length > 5);
  assertSameAsCli(phrases);
  for (const c of suite.cases) {
    const result = recogniser.recognise(c.phrase);
    assert.equal(result.outcome, c.outcome, c.phrase);
  }
});

test('phrases of every outcome, with odd spacing, capitals, NUL and line ends', () => {
  assertSameAsCli([
    'взять книгу со стола',
    '  ВЗЯТЬ   Книгу  СО стола ',
    'возьми синий мяч',
    'взять старый стол',
    'взять мяч синий',
    'взять',
    'прыгнуть через стол',
    '',
    '   ',
    'взять книгу\u0000',
    'взять кни\u0000гу',
    'взять книгу\r',
    'открыть старый сундук отмычкой',
    'положи книгу на',
  ]);
});

test('the lenient reading is check --lenient', () => {
  assertSameAsCli(['«Взять книгу!»', 'взять\tкнигу', 'взять\u00a0книгу, со стола.'], { lenient: true });
});

test('a scope leaves only its objects at hand, as check --scope does', () => {
  const phrases = ['взять книгу со стола', 'взять синий мяч', 'открыть старый сундук ключом', 'взять ключ'];
  for (const scope of [[3, 4], [4, 3, 3], [0, 1, 99]]) {
    assertSameAsCli(phrases, { scope });
  }
  assert.equal(recogniser.recognise('взять книгу', { scope: [] }).outcome, 'unknown-word');
  assert.equal(recogniser.recognise('взять книгу', { scope: null }).outcome, 'recognised');
  for (const bad of [[-1], [1.5], ['3'], 'книга']) {
    assert.throws(() => recogniser.recognise('взять книгу', { scope: bad }), { status: 1 }, JSON.stringify(bad));
  }
});

// A small generator with a seed, so that a failure can be repeated.
function randomSource(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
}

test('random phrases of the vocabulary give what check --json gives', () => {
  const seed = Number(process.env.VELTRON_SEED ?? Date.now() % 100000);
  const pick = randomSource(seed);
  const verbs = recogniser.commands.flatMap((c) => c.verbs);
  const constants = recogniser.commands.flatMap((c) =>
    c.templates.flatMap((t) => t.elements.filter((e) => e.code === 1).map((e) => e.param)),
  );
  const words = recogniser.objects.flatMap((name) => name.split(' '));
  const endings = ['', 'а', 'у', 'ом', 'е', 'ой', 'ым', 'ую', 'и'];
  const word = () => {
    switch (pick(4)) {
      case 0:
        return constants[pick(constants.length)];
      case 1:
        return words[pick(words.length)].slice(0, -1 - pick(2)) + endings[pick(endings.length)];
      default:
        return words[pick(words.length)];
    }
  };
  const phrases = [];
  for (let i = 0; i < 200; i++) {
    const parts = [pick(8) === 0 ? word() : verbs[pick(verbs.length)]];
    for (let n = pick(5); n > 0; n--) {
      parts.push(pick(6) === 0 ? word().toUpperCase() : word());
    }
    phrases.push(parts.join(pick(5) === 0 ? '  ' : ' '));
  }
  try {
    assertSameAsCli(phrases);
  } catch (error) {
    error.message += ` (VELTRON_SEED=${seed} repeats it)`;
    throw error;
  }
});

test('without the report the result is the same but for its empty report', () => {
  for (const phrase of ['взять книгу со стола', 'взять шкаф', 'прыгнуть']) {
    const full = recogniser.recognise(phrase);
    const bare = recogniser.recognise(phrase, { report: false });
    assert.deepEqual(bare, { ...full, report: [] });
  }
});

test('every character of the code page comes out of names, words and the report as check --json writes it', async () => {
  // Quotes, a backslash, control characters, the code page's undefined byte (98 hex) and its
  // letters and signs beyond ASCII, in objects made by veltron-cli import.
  const odd = 'ключ"\\\u0001ђ\u0098™';
  const endings = ['', 'а', 'у', '', 'ом', 'е'];
  const objects = [
    { prefix: ['', '', '', '', '', '', ''], main: [odd, ...endings] },
    { prefix: ['«чу»', '', '', '', '', '', ''], main: ['шкаф\u007f\t', ...endings] },
  ];
  const folder = mkdtempSync(path.join(tmpdir(), 'veltron-odd-'));
  try {
    writeFileSync(path.join(folder, 'odd.json'), JSON.stringify({ objects }));
    const dic = path.join(folder, 'odd.dic');
    assert.equal(runCli(['import', '--dictionary', path.join(folder, 'odd.json'), '-o', dic]).status, 0);
    const files = templateFiles();
    const r = await Veltron.open({
      templates: files.map(({ name, path: file }) => ({ name, bytes: readFileSync(file) })),
      dictionary: readFileSync(dic),
    });
    const phrases = [`взять ${odd}`, 'взять «чу» шкаф\u007f\t', `взять ${odd}у`, `взять ${odd.slice(0, -1)}`, 'взять «чу» шкаф'];
    const args = ['check', '--json', ...files.flatMap((f) => ['--templates', f.path]), '--dictionary', dic, ...phrases];
    const expected = runCli(args).stdout.trim().split('\n').map((line) => JSON.parse(line));
    assert.deepEqual(expected.map((e) => e.outcome), ['recognised', 'recognised', 'not-recognised', 'unknown-word', 'unknown-word']);
    assert.equal(expected[3].suggestions[0]?.text, odd);
    phrases.forEach((phrase, i) => {
      assert.deepEqual(r.recognise(phrase), expected[i], phrase);
      assert.deepEqual(r.recognise(phrase, { report: false }), { ...expected[i], report: [] }, phrase);
    });
    r.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('command names come out as given: beyond the first plane as they are, a lone surrogate as U+FFFD', async () => {
  const { templates, dictionary } = exampleVocabulary();
  const names = ['взять 😀', 'x\ud800y', 'положить'];
  const r = await Veltron.open({ templates: templates.map((t, i) => ({ ...t, name: names[i] ?? t.name })), dictionary });
  const shown = ['взять 😀', 'x\\xED\\xA0\\x80y', 'положить'];
  r.commands.forEach((command, i) => {
    const result = r.recognise(`${command.verbs[0]} книгу`, { report: false });
    assert.equal(result.command, shown[i], command.verbs[0]);
    // An unknown verb near one of the command's offers that command by its name.
    const near = r.recognise(`${command.verbs[0]}ь`, { report: false });
    assert.equal(near.outcome, 'unknown-verb');
    assert.ok(near.suggestions.some((s) => s.commands.includes(shown[i])), JSON.stringify(near.suggestions));
  });
  r.close();
});

// What the CLI refuses to analyse (it names the line on standard error and prints no object),
// the package refuses with status 5 and the library's message.
test('phrases that cannot be recognised are refused as the CLI refuses them', () => {
  const cases = [
    { phrase: 'взять \ud800 книгу', bytes: Buffer.from([...Buffer.from('взять '), 0xed, 0xa0, 0x80, ...Buffer.from(' книгу')]), echoed: 'взять \ufffd\ufffd\ufffd книгу' },
    { phrase: 'взять книгу\udfff', bytes: Buffer.from([...Buffer.from('взять книгу'), 0xed, 0xbf, 0xbf]), echoed: 'взять книгу\ufffd\ufffd\ufffd' },
    { phrase: 'взять 中', bytes: Buffer.from('взять 中'), echoed: 'взять 中' },
  ];
  for (const { phrase, bytes, echoed } of cases) {
    const cli = cliCheck([bytes]);
    assert.equal(cli.results.length, 0, phrase);
    assert.match(cli.stderr, /not analysed/);
    assert.throws(
      () => recogniser.recognise(phrase),
      (error) =>
        error instanceof VeltronError &&
        error.status === 5 &&
        error.statusName === 'phrase' &&
        error.result.outcome === 'error' &&
        error.result.phrase === echoed &&
        error.message === error.result.message &&
        error.message.length > 0,
      phrase,
    );
  }
  // A surrogate pair is one character, outside the code page like any other.
  assert.throws(() => recogniser.recognise('взять 😀'), { status: 5 });
});

test('a phrase over 64 MiB is refused without being echoed; one of 64 MiB is recognised', () => {
  const before = recogniser.recognise('взять книгу со стола');
  const limit = 64 * 1024 * 1024;
  assert.throws(
    () => recogniser.recognise('а'.repeat(limit / 2) + 'x'),
    (error) => error.status === 5 && error.result.phrase === null,
  );
  const long = 'взять ' + 'к'.repeat((limit - 'взять '.length * 2) / 2);
  const result = recogniser.recognise(long, { report: false });
  assert.equal(result.outcome, 'unknown-word');
  // The module's memory grew for them: a short phrase is still read right after.
  assert.deepEqual(recogniser.recognise('взять книгу со стола'), before);
});

test('a closed recogniser refuses every call; closing twice is allowed', async () => {
  const r = await Veltron.open(exampleVocabulary());
  r.close();
  r.close();
  assert.throws(() => r.recognise('взять книгу'), { status: 1, statusName: 'argument' });
  assert.throws(() => r.commands, { status: 1 });
});

test('a phrase that is not a string is refused', () => {
  for (const value of [undefined, null, 42, {}]) {
    assert.throws(() => recogniser.recognise(value), { status: 1 });
  }
});
