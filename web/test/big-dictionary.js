// A dictionary of many objects for the tests and the speed figures: nouns of random stems from a
// fixed seed, one in four with an adjective, made into a .dic by veltron-cli import.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

const LETTERS = 'абвгдежзиклмнопрстуфхцчшщыэюя';
const NOUN = ['', 'а', 'у', '', 'ом', 'е'];
const ADJECTIVE = ['ый', 'ого', 'ому', 'ый', 'ым', 'ом'];

export function randomSource(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state % n;
  };
}

// The object in case k (0 to 5) as a player types it.
export function formOf(object, k) {
  return (object.prefix[0] ? `${object.prefix[0]}${object.prefix[k + 1]} ` : '') + object.main[0] + object.main[k + 1];
}

// Writes FOLDER/big.dic of count objects; returns its path, the objects and the generator.
export function makeBigDictionary(cli, folder, count = 100000) {
  const pick = randomSource(12345);
  const stem = () => Array.from({ length: 4 + pick(5) }, () => LETTERS[pick(LETTERS.length)]).join('');
  const objects = [];
  for (let i = 0; i < count; i++) {
    const adjective = pick(4) === 0 ? stem() : '';
    objects.push({ prefix: adjective ? [adjective, ...ADJECTIVE] : ['', '', '', '', '', '', ''], main: [stem(), ...NOUN] });
  }
  const json = path.join(folder, 'big.dictionary.json');
  const dic = path.join(folder, 'big.dic');
  writeFileSync(json, JSON.stringify({ objects }));
  execFileSync(cli, ['import', '--dictionary', json, '-o', dic]);
  return { dic, objects, pick, stem };
}
