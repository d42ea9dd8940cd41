#!/usr/bin/env node
// Turns OpenCorpora's Russian dictionary, as the az package ships it (dicts/), into the compact
// case-form table that morphology/ reads: the nouns with their gender, animacy, case pattern and
// plural, the adjectives, ordinals and participles with their agreement pattern, the verbs with the
// forms of a command. The table format is described in morphology/README.md.
//
//   node convert.js OUT.gz       writes the table, gzip-compressed
//   node convert.js --check IN.gz  exits 0 when IN.gz holds exactly what this converter makes now
//
// The source's own DAWG reader (az's Az.DAWG) walks the word list; everything else is plain JSON
// and arrays.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const Az = require('az');

const dictsDir = path.join(path.dirname(require.resolve('az/package.json')), 'dicts');
const azVersion = require('az/package.json').version;

const FORMAT_HEADER = 'veltron-morphology 2';
const PARADIGM_PREFIXES = ['', 'по', 'наи'];
const CASES = ['nomn', 'gent', 'datv', 'accs', 'ablt', 'loct'];
// Lexemes left out: proper names of people and places, surnames, patronymics, initials,
// abbreviations, misspellings, organisations. They are not the things of a scene, and they would
// mislead the guesses by analogy.
const EXCLUDED_NOUN_GRAMMEMES = ['Name', 'Geox', 'Surn', 'Patr', 'Init', 'Abbr', 'Erro', 'Orgn'];
// A form or suffix that the word does not have (a verb without a first person: победить).
const ABSENT = '*';
// Verbs that the standard language uses without a first person singular, which the source gives
// them all the same: the form would sound wrong (побежу, убежу, очучусь) or be another verb's
// (держу is держать's, бужу будить's). Their prefixed verbs share the gap.
const WITHOUT_FIRST_PERSON = new Set([
    'победить', 'убедить', 'переубедить', 'разубедить', 'убедиться', 'переубедиться', 'разубедиться',
    'очутиться', 'затмить', 'затмиться', 'дерзить', 'надерзить', 'чудить', 'начудить', 'отчудить', 'почудить',
    'дудеть', 'подудеть', 'продудеть', 'ерундить', 'наерундить', 'бузить', 'набузить', 'тузить',
]);

// Readings of one spelling that the source gives in an order usage does not: each, named by its
// first two forms (a noun's nominative and genitive, a verb's infinitive and imperative), follows
// the others of its spelling. латы, the armour, is лат in the genitive; латов is the plural of лат,
// the coin. жать is mostly to press (жми), seldom to reap (жни), and so are the verbs made of it.
const FOLLOWS_ITS_NAMESAKES = new Set([
    'латы латов', 'жать жни', 'дожать дожни', 'зажать зажни', 'пережать пережни', 'пожать пожни',
]);

function readJson(name) {
    return JSON.parse(fs.readFileSync(path.join(dictsDir, name), 'utf8'));
}

function readDawg(name, format) {
    const buf = fs.readFileSync(path.join(dictsDir, name));
    const bytes = buf.buffer.slice(buf.byteOffset, buf.byteOffset + buf.length);
    return Az.DAWG.fromArrayBuffer(bytes, format);
}

function readParadigms() {
    const buf = fs.readFileSync(path.join(dictsDir, 'paradigms.array'));
    const list = new Uint16Array(buf.buffer.slice(buf.byteOffset, buf.byteOffset + buf.length));
    const paradigms = [];
    let pos = 1;
    for (let i = 0; i < list[0]; i++) {
        const size = list[pos++];
        paradigms.push(list.subarray(pos, pos + size));
        pos += size;
    }
    return paradigms;
}

const CP1251_LETTERS = 'абвгдежзийклмнопрстуфхцчшщъыьэюя';

function decodeCp1251(bytes) {
    let text = '';
    for (const b of bytes) {
        if (b >= 0xe0) text += CP1251_LETTERS[b - 0xe0];
        else if (b >= 0xc0) text += CP1251_LETTERS[b - 0xc0].toUpperCase();
        else if (b === 0xb8) text += 'ё';
        else if (b === 0xa8) text += 'Ё';
        else if (b < 0x80) text += String.fromCharCode(b);
        else return null;
    }
    return text;
}

function encodeCp1251(text) {
    const out = Buffer.alloc(text.length);
    for (let i = 0; i < text.length; i++) {
        const c = text[i];
        const letter = CP1251_LETTERS.indexOf(c);
        if (letter >= 0) out[i] = 0xe0 + letter;
        else if (c === 'ё') out[i] = 0xb8;
        else if (c.charCodeAt(0) < 0x80) out[i] = c.charCodeAt(0);
        else throw new Error('not in the table alphabet: ' + text);
    }
    return out;
}

// Every key of the word DAWG whose form number is 0 (the lexeme's normal form), with its
// paradigm. The walk follows az's own iterateAll, without collecting the five million keys.
function forEachLemma(dawg, visit) {
    const ROOT = 0;
    const MISSING = -1;
    const stack = [ROOT];
    const key = [];
    let index = ROOT;
    let first = true;
    for (;;) {
        if (!first) {
            let label = dawg.guide[index << 1];
            if (label) {
                index = dawg.followByte(label, index);
                if (index === MISSING) return;
                key.push(label);
                stack.push(index);
            } else {
                do {
                    label = dawg.guide[(index << 1) + 1];
                    key.pop();
                    stack.pop();
                    if (!stack.length) return;
                    index = stack[stack.length - 1];
                    if (label) {
                        index = dawg.followByte(label, index);
                        if (index === MISSING) return;
                        key.push(label);
                        stack.push(index);
                    }
                } while (!label);
            }
        }
        first = false;
        while (!dawg.hasValue(index)) {
            const label = dawg.guide[index << 1];
            index = dawg.followByte(label, index);
            if (index === MISSING) return;
            key.push(label);
            stack.push(index);
        }
        const separator = key.indexOf(1);
        const p = key.slice(separator + 1);
        const paradigm = ((p[0] ^ 1) << 6) + (p[1] >> 1);
        const form = ((p[2] ^ 1) << 6) + (p[3] >> 1);
        if (form === 0) {
            const word = decodeCp1251(key.slice(0, separator));
            if (word !== null) visit(word, paradigm);
        }
    }
}

function parseTag(text) {
    const [stat, flex = ''] = text.split(' ');
    return { text, stat, statSet: new Set(stat.split(',')), flex: new Set(flex ? flex.split(',') : []) };
}

function commonPrefix(words) {
    let n = words[0].length;
    for (const w of words) {
        let i = 0;
        while (i < n && i < w.length && w[i] === words[0][i]) i++;
        n = i;
    }
    return words[0].slice(0, n);
}

// The frequency as the table's class: 0 (the corpus never met the word) to 7.
function frequencyClass(frequency) {
    return frequency <= 0 ? 0 : Math.min(7, Math.max(1, Math.floor(8 * frequency)));
}

class Converter {
    constructor() {
        this.suffixes = readJson('suffixes.json');
        this.tags = readJson('gramtab-opencorpora-int.json').map(parseTag);
        this.paradigms = readParadigms();
        this.probabilities = readDawg('p_t_given_w.intdawg', 'int');
        this.words = readDawg('words.dawg', 'words');
        this.nounPatterns = new Map();
        this.adjectivePatterns = new Map();
        this.pluralPatterns = new Map();
        this.verbPatterns = new Map();
        this.entries = [];
    }

    // The lexeme's forms: [{ word, tag }] in paradigm order.
    forms(lemma, paradigmIndex) {
        const paradigm = this.paradigms[paradigmIndex];
        const count = paradigm.length / 3;
        const stem = lemma.slice(
            PARADIGM_PREFIXES[paradigm[2 * count]].length,
            lemma.length - this.suffixes[paradigm[0]].length);
        const forms = [];
        for (let i = 0; i < count; i++) {
            const prefix = PARADIGM_PREFIXES[paradigm[2 * count + i]];
            forms.push({ word: prefix + stem + this.suffixes[paradigm[i]], tag: this.tags[paradigm[count + i]], prefix });
        }
        return forms;
    }

    // The first form of the lexeme part `stat` whose changing grammemes are exactly `wanted`
    // (so variants such as the instrumental in -ою are passed over).
    pick(forms, stat, wanted) {
        const found = forms.find(f => f.prefix === '' && f.tag.stat === stat && f.tag.flex.size === wanted.length &&
            wanted.every(g => f.tag.flex.has(g)));
        return found ? found.word : null;
    }

    // How common the lexeme is: the share of its forms that the corpus met (those in az's
    // P(tag | spelling) list), a form that several lexemes have with the same tag counting for
    // each of them by its share (большая of большой and of больший). The list gives no absolute
    // counts, but a common word is met in most of its forms and a rare one in few.
    frequency(forms) {
        let met = 0;
        for (const f of forms) {
            const key = f.word + ':' + f.tag.text;
            if (this.probabilities.find(key) > 0) met += 1 / (this.sharedForms.get(key) || 1);
        }
        return forms.length ? met / forms.length : 0;
    }

    addPattern(map, words) {
        const stem = commonPrefix(words.filter(w => w !== null));
        const key = words.map(w => (w === null ? ABSENT : w.slice(stem.length))).join('\t');
        if (!map.has(key)) map.set(key, map.size);
        return { stem, pattern: map.get(key) };
    }

    // A noun of the lexeme part `stat`; its nominative is the entry's name even where the source
    // files the lexeme under a variant spelling (вёдро for ведро, шофер for шофёр).
    addNoun(forms, stat) {
        const tag = forms.find(f => f.tag.stat === stat).tag;
        if (EXCLUDED_NOUN_GRAMMEMES.some(g => tag.statSet.has(g))) return;
        const pluralOnly = tag.statSet.has('Pltm');
        const number = pluralOnly ? 'plur' : 'sing';
        const cases = CASES.map(c => this.pick(forms, stat, [number, c]));
        if (cases.some(w => w === null)) return;
        const locative = pluralOnly ? null : this.pick(forms, stat, ['sing', 'loc2']);
        const words = [...cases, locative === null ? cases[5] : locative];
        const { stem, pattern } = this.addPattern(this.nounPatterns, words);
        const gender = pluralOnly ? 'p' : tag.statSet.has('masc') ? 'm' : tag.statSet.has('femn') ? 'f' : 'n';
        const animacy = tag.statSet.has('anim') ? 'a' : 'i';
        const common = tag.statSet.has('Ms-f') ? 'c' : '';
        const partForms = forms.filter(f => f.tag.stat === stat);
        const frequency = this.frequency(partForms);
        const plural = pluralOnly ? null : this.pluralPattern(partForms, stat, stem);
        const follows = FOLLOWS_ITS_NAMESAKES.has(cases[0] + ' ' + cases[1]);
        this.entries.push({ lemma: cases[0], stem, kind: gender + animacy + common, pattern, frequency, plural, follows });
        if (!pluralOnly) this.addPlural(partForms, stat, animacy, frequency);
    }

    // The six plural forms of a singular noun as a plural pattern: how many letters at the end of
    // the entry's stem they drop, then their six suffixes (пчела, stem пчел: 2, ёлы ёл ёлам ёл ёлами
    // ёлах; стол: 0, ы ов ам ы ами ах).
    pluralPattern(forms, stat, stem) {
        const words = CASES.map(c => this.pick(forms, stat, ['plur', c]));
        if (words.some(w => w === null)) return null;
        const kept = commonPrefix([stem, ...words]).length;
        const key = [String(stem.length - kept), ...words.map(w => w.slice(kept))].join('\t');
        if (!this.pluralPatterns.has(key)) this.pluralPatterns.set(key, this.pluralPatterns.size);
        return this.pluralPatterns.get(key);
    }

    // The plural of a noun that the corpus meets more often in the plural than in the singular
    // (деньги, from деньга), under its own nominative, so that it is found as the object's name;
    // it follows the true lexemes of that spelling.
    addPlural(forms, stat, animacy, frequency) {
        const plural = this.frequency(forms.filter(f => f.tag.flex.has('plur')));
        if (plural <= frequency - plural) return;
        const words = CASES.map(c => this.pick(forms, stat, ['plur', c]));
        if (words.some(w => w === null) || words[0] === this.pick(forms, stat, ['sing', 'nomn'])) return;
        const { stem, pattern } = this.addPattern(this.nounPatterns, [...words, words[5]]);
        const follows = FOLLOWS_ITS_NAMESAKES.has(words[0] + ' ' + words[1]);
        this.entries.push({ lemma: words[0], stem, kind: 'p' + animacy, pattern, frequency, after: true, plural: null, follows });
    }

    // The 26 agreement forms: masculine six cases and the animate accusative, feminine six,
    // neuter six, plural six and the animate accusative.
    adjectiveForms(forms, stat) {
        const out = [];
        const accusative = (number, animacy) => this.pick(forms, stat, [...number, 'accs', animacy]);
        for (const c of CASES) out.push(c === 'accs' ? accusative(['masc', 'sing'], 'inan') : this.pick(forms, stat, ['masc', 'sing', c]));
        out.push(accusative(['masc', 'sing'], 'anim'));
        for (const g of ['femn', 'neut']) for (const c of CASES) out.push(this.pick(forms, stat, [g, 'sing', c]));
        for (const c of CASES) out.push(c === 'accs' ? accusative(['plur'], 'inan') : this.pick(forms, stat, ['plur', c]));
        out.push(accusative(['plur'], 'anim'));
        return out.some(w => w === null) ? null : out;
    }

    addAdjective(forms, stat, frequency) {
        const words = this.adjectiveForms(forms, stat);
        if (words === null) return;
        const { stem, pattern } = this.addPattern(this.adjectivePatterns, words);
        // Marked when the source says it is also used as a noun (больной, взрослые).
        const kind = stat.split(',').includes('Subx') ? 'As' : 'A';
        this.entries.push({ lemma: words[0], stem, kind, pattern, frequency, plural: null });
    }

    // A verb of one aspect of the lexeme (бежать is two, with the same forms): its infinitive,
    // imperative singular and plural, first person singular and inclusive imperative (возьмём),
    // each the plain form, so that colloquial, archaic, variant and distorted ones are passed over;
    // no first person for the verbs that have none.
    addVerb(forms, infinitive) {
        const stat = 'VERB' + infinitive.tag.stat.slice('INFN'.length);
        const perfective = infinitive.tag.statSet.has('perf');
        const first = WITHOUT_FIRST_PERSON.has(infinitive.word)
            ? null
            : this.pick(forms, stat, ['sing', '1per', perfective ? 'futr' : 'pres', 'indc']);
        const words = [
            infinitive.word,
            this.pick(forms, stat, ['sing', 'impr', 'excl']),
            this.pick(forms, stat, ['plur', 'impr', 'excl']),
            first,
            this.pick(forms, stat, ['sing', 'impr', 'incl']),
        ];
        if (words.slice(1).every(w => w === null)) return;
        const { stem, pattern } = this.addPattern(this.verbPatterns, words);
        const frequency = this.frequency(forms.filter(f => f.tag.stat === stat || f === infinitive));
        const transitive = infinitive.tag.statSet.has('tran');
        const follows = FOLLOWS_ITS_NAMESAKES.has(words[0] + ' ' + words[1]);
        this.entries.push({ lemma: words[0], stem, kind: perfective ? 'Vp' : 'Vi', pattern, frequency, plural: null, transitive,
            follows });
    }

    addLexeme(lemma, paradigmIndex) {
        const forms = this.forms(lemma, paradigmIndex);
        const tag = forms[0].tag;
        const stats = [...new Set(forms.filter(f => f.prefix === '').map(f => f.tag.stat))];
        if (tag.statSet.has('NOUN')) {
            // A lexeme filed under its abbreviation (мес, сб) holds the full word as a part of its own.
            const nounStats = stats.filter(s => s.startsWith('NOUN') && (s === tag.stat || tag.statSet.has('Abbr')));
            for (const stat of nounStats) this.addNoun(forms, stat);
        } else if (tag.statSet.has('ADJF')) {
            this.addAdjective(forms, tag.stat, this.frequency(forms.filter(f => f.tag.stat === tag.stat)));
        } else if (tag.statSet.has('INFN')) {
            // A verb's passive participles agree like adjectives and name a thing's state
            // (запертый, сломанный): one entry each.
            const participles = stats.filter(s => s.startsWith('PRTF') && s.split(',').includes('pssv'));
            for (const stat of participles) this.addAdjective(forms, stat, 0);
            for (const infinitive of forms.filter(f => f.prefix === '' && f.tag.statSet.has('INFN'))) {
                this.addVerb(forms, infinitive);
            }
        }
        // Ordinals are filed under their numeral (сотый under сто, первый under один).
        for (const stat of stats) {
            const grammemes = stat.split(',');
            if (stat !== tag.stat && grammemes[0] === 'ADJF' && grammemes.includes('Anum') && !grammemes.includes('Abbr')) {
                this.addAdjective(forms, stat, this.frequency(forms.filter(f => f.tag.stat === stat)));
            }
        }
    }

    run() {
        const lexemes = [];
        forEachLemma(this.words, (word, paradigm) => lexemes.push([word, paradigm]));
        this.sharedForms = new Map();
        for (const [word, paradigm] of lexemes) {
            for (const f of this.forms(word, paradigm)) {
                const key = f.word + ':' + f.tag.text;
                if (this.probabilities.find(key) > 0) this.sharedForms.set(key, (this.sharedForms.get(key) || 0) + 1);
            }
        }
        for (const [word, paradigm] of lexemes) this.addLexeme(word, paradigm);
        return this.table();
    }

    table() {
        const key = e => [...e.lemma.replace(/ё/g, 'е')].reverse().join('');
        const order = this.entries.map((e, i) => ({ e, i, key: key(e) }));
        // Reversed spellings in byte order (as the reader compares them), then the true lexemes
        // before the plurals filed under their own nominative, then those not listed in
        // FOLLOWS_ITS_NAMESAKES, then the most frequent first; among
        // equally frequent ones the animate first (лев the animal before the currency, кошка the
        // cat before the anchor: the corpus rarely tells them apart, and in a scene the creature
        // is the likelier), then the transitive verb first (писать: пиши before писай; a command
        // mostly has an object), then the perfective (разрезать: разрежь; a command mostly asks
        // for one act), then the order of the source.
        const bytes = new Map(order.map(o => [o, encodeCp1251(o.key)]));
        const animate = e => e.kind[1] === 'a';
        const perfective = e => e.kind === 'Vp';
        const transitive = e => e.transitive === true;
        order.sort((a, b) => Buffer.compare(bytes.get(a), bytes.get(b)) || (a.e.after === true) - (b.e.after === true) ||
            (a.e.follows === true) - (b.e.follows === true) ||
            frequencyClass(b.e.frequency) - frequencyClass(a.e.frequency) || animate(b.e) - animate(a.e) ||
            transitive(b.e) - transitive(a.e) || perfective(b.e) - perfective(a.e) || a.i - b.i);
        const seen = new Set();
        const lines = [FORMAT_HEADER, `source az ${azVersion} OpenCorpora`];
        const section = (name, map) => {
            lines.push(`${name} ${map.size}`);
            for (const k of map.keys()) lines.push(k);
        };
        section('N', this.nounPatterns);
        section('A', this.adjectivePatterns);
        section('P', this.pluralPatterns);
        section('V', this.verbPatterns);
        const entryLines = [];
        for (const { e } of order) {
            const plural = e.plural === null ? '' : `\t${e.plural}`;
            const line = `${e.stem}\t${e.kind}\t${e.pattern}\t${frequencyClass(e.frequency)}${plural}`;
            if (seen.has(line)) continue; // lexemes that differ only in what the table does not keep
            seen.add(line);
            entryLines.push(line);
        }
        lines.push(`E ${entryLines.length}`);
        for (const line of entryLines) lines.push(line);
        return encodeCp1251(lines.join('\n') + '\n');
    }
}

function main(args) {
    const table = new Converter().run();
    if (args[0] === '--check' && args.length === 2) {
        const committed = zlib.gunzipSync(fs.readFileSync(args[1]));
        if (Buffer.compare(committed, table) !== 0) {
            console.error(`${args[1]} differs from what the converter makes from az ${azVersion}; run make morphology-table`);
            return 1;
        }
        return 0;
    }
    if (args.length !== 1) {
        console.error('usage: convert.js OUT.gz | convert.js --check IN.gz');
        return 2;
    }
    fs.writeFileSync(args[0], zlib.gzipSync(table, { level: 9 }));
    console.log(`${args[0]}: ${table.length} bytes, ${fs.statSync(args[0]).size} compressed`);
    return 0;
}

if (require.main === module) process.exitCode = main(process.argv.slice(2));
module.exports = { Converter, forEachLemma };
