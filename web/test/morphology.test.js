// forms and verbs against veltron-cli forms --json and verbs --json.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Veltron, VeltronError } from '../veltron.js';
import { cliReason, runCli } from './support.js';

const cases = {
  forms: ['старый сундук', 'ключ', 'змей горыныч', 'мешок золота', 'ножницы', 'пальто', 'шкаф', 'кощей бессмертный', 'бармаглотище', 'диван-кровать'],
  verbs: ['взять', 'одеться', 'разрезать', 'победить', 'бармаглотить', 'идти'],
};
const refused = {
  forms: ['книгу', 'старое дверь', 'три слова тут', '', 'hello', '中'],
  verbs: ['книга', 'два слова', '', 'go'],
};

for (const command of ['forms', 'verbs']) {
  test(`${command} gives what ${command} --json gives`, async () => {
    const cli = runCli([command, '--json', ...cases[command]]);
    const expected = cli.stdout.split('\n').filter(Boolean).map((line) => JSON.parse(line));
    assert.equal(expected.length, cases[command].length);
    for (const [i, text] of cases[command].entries()) {
      assert.deepEqual(await Veltron[command](text), expected[i], text);
    }
  });

  test(`${command} refuses what ${command} refuses, for the same reason`, async () => {
    for (const text of refused[command]) {
      const cli = runCli([command, '--json', text]);
      assert.equal(cli.stdout, '', text);
      await assert.rejects(
        Veltron[command](text),
        (error) => error instanceof VeltronError && error.status === 5 && error.refused === true && error.message === cliReason(cli.stderr),
        text,
      );
    }
    await assert.rejects(Veltron[command](7), { status: 1 });
  });
}

test('a refusal names its kind, and what it needs to say it', async () => {
  const cases = [
    ['forms', 'книгу', { reason: 'not-nominative', nominative: 'книга' }],
    ['forms', 'ключ hello', { reason: 'not-a-word', word: 2 }],
    ['forms', 'три слова тут', { reason: 'too-many-words' }],
    ['forms', '中', { reason: 'code-page' }],
    ['verbs', 'книга', { reason: 'not-an-infinitive' }],
    ['verbs', '', { reason: 'empty' }],
  ];
  for (const [command, text, expected] of cases) {
    await assert.rejects(Veltron[command](text), (error) => Object.entries(expected).every(([k, v]) => error[k] === v), `${command} ${text}`);
  }
});
