// What the Node suite shares: the examples' files, veltron-cli run on the same input, and the
// package itself as a user imports it.
import { spawnSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const root = fileURLToPath(new URL('../..', import.meta.url));
export const examples = path.join(root, 'examples');
export const cli = process.env.VELTRON_CLI ?? path.join(root, 'build/debug/cli/veltron-cli');

export function templateFiles(folder = examples) {
  return readdirSync(folder)
    .filter((name) => name.endsWith('.tem'))
    .sort()
    .map((name) => ({ name: name.slice(0, -'.tem'.length), path: path.join(folder, name) }));
}

export function exampleVocabulary() {
  return {
    templates: templateFiles().map(({ name, path: file }) => ({ name, bytes: readFileSync(file) })),
    dictionary: readFileSync(path.join(examples, 'veltron.dic')),
  };
}

// veltron-cli with the arguments and the bytes on standard input: its status, and its standard
// output and error as text.
export function runCli(args, input = '') {
  const run = spawnSync(cli, args, { input, maxBuffer: 1 << 30 });
  if (run.error) {
    throw run.error;
  }
  return { status: run.status, stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8') };
}

// check --json on the examples for each line of input: one parsed object per line answered.
export function cliCheck(lines, extra = []) {
  const args = ['check', '--json', ...extra];
  for (const { path: file } of templateFiles()) {
    args.push('--templates', file);
  }
  args.push('--dictionary', path.join(examples, 'veltron.dic'));
  const input = Buffer.concat(lines.map((line) => Buffer.concat([Buffer.from(line), Buffer.from('\n')])));
  const run = runCli(args, input);
  return { ...run, results: run.stdout.split('\n').filter(Boolean).map((line) => JSON.parse(line)) };
}

// The reason in a refusal that veltron-cli writes to standard error: `...: REASON; not analysed`.
export function cliReason(stderr) {
  const match = /\): (.*); (?:not analysed|refused)\n?$/.exec(stderr.trim().split('\n').pop());
  return match ? match[1] : stderr;
}
