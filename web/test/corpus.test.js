// The fuzzers' seed files, whole and damaged, opened by the package as veltron-cli opens them:
// every pair of a template file and a dictionary either gives the same results or is refused
// with the same message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Veltron } from '../veltron.js';
import { root, runCli } from './support.js';

const corpus = path.join(root, 'fuzz/corpus');
const filesIn = (folder) => readdirSync(path.join(corpus, folder)).sort().map((name) => path.join(corpus, folder, name));
const phrases = ['взять книгу', 'возьми старый сундук', 'открыть'];

test('the seed files open or are refused as veltron-cli opens or refuses them', async () => {
  let opened = 0;
  let refused = 0;
  for (const tem of filesIn('templates')) {
    for (const dic of filesIn('dictionary')) {
      const name = path.basename(tem, '.tem');
      const cli = runCli(['check', '--json', '--templates', tem, '--dictionary', dic, ...phrases]);
      const open = Veltron.open({
        templates: [{ name: tem, bytes: readFileSync(tem) }],
        dictionary: { name: dic, bytes: readFileSync(dic) },
      });
      const what = `${path.basename(tem)} with ${path.basename(dic)}`;
      if (cli.status === 2) {
        const message = cli.stderr.trim().replace(/^veltron-cli: /, '');
        await assert.rejects(open, (error) => error.status === 4 && error.message === message, what);
        refused++;
        continue;
      }
      const r = await open;
      const expected = cli.stdout.trim().split('\n').map((line) => JSON.parse(line));
      phrases.forEach((phrase, i) => {
        const ours = { ...r.recognise(phrase), command: name };
        const theirs = { ...expected[i], command: name };
        if (theirs.command === null || expected[i].command === null) {
          ours.parameters = theirs.parameters = 'carried';
        }
        assert.deepEqual(ours, theirs, `${what}: ${phrase}`);
      });
      r.close();
      opened++;
    }
  }
  assert.ok(opened > 0 && refused > 0, `${opened} opened, ${refused} refused`);
});
