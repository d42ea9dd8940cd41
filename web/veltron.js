// Вельтрон's phrase recogniser in the browser and in Node: the library built as WebAssembly
// (veltron-core.wasm, beside this file) behind a small JavaScript interface. Every text goes in
// and comes out as UTF-8; results are the objects that `veltron-cli check --json`, `forms --json`
// and `verbs --json` print.
import createVeltronModule from './veltron-core.mjs';

const STATUS_NAMES = ['ok', 'argument', 'no-memory', 'file', 'damaged', 'phrase'];
const STATUS_ARGUMENT = 1;
const STATUS_NO_MEMORY = 2;
const STATUS_PHRASE = 5;
const WITH_REPORT = 1; // VELTRON_WITH_REPORT
const LENIENT = 2; // VELTRON_LENIENT

/** A failure of the recogniser: `status` is the library's status (veltron_status), `statusName`
 * its name, `message` the text that veltron-cli or the window program shows for it. */
export class VeltronError extends Error {
  constructor(status, message, details = {}) {
    super(message);
    this.name = 'VeltronError';
    this.status = status;
    this.statusName = STATUS_NAMES[status] ?? 'unknown';
    Object.assign(this, details);
  }
}

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

async function readBeside(file) {
  const url = new URL(file, import.meta.url);
  if (isNode && url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return new Uint8Array(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) {
    throw new VeltronError(3, `${file}: ${response.status} ${response.statusText}`);
  }
  return new Uint8Array(await response.arrayBuffer());
}

let modulePromise = null;

// The module, instantiated once. Node's fetch takes no file path, so its bytes are read here and
// handed over; a browser streams it from beside this file.
function wasmModule() {
  if (!modulePromise) {
    modulePromise = (async () => {
      const options = {};
      if (isNode) {
        options.wasmBinary = await readBeside('veltron-core.wasm');
      } else {
        options.locateFile = (path) => new URL(path, import.meta.url).href;
      }
      return createVeltronModule(options);
    })();
  }
  return modulePromise;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// UTF-8 of a JavaScript string. A lone surrogate, which UTF-8 cannot hold, is written as the
// three bytes a surrogate would take, so that the library refuses the phrase as it refuses
// invalid UTF-8 from any other source.
function wellFormed(text) {
  return typeof text.isWellFormed === 'function' ? text.isWellFormed() : !/[\uD800-\uDFFF]/.test(text);
}

function utf8Of(text) {
  if (wellFormed(text)) {
    return encoder.encode(text);
  }
  const parts = [];
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0xd800 || unit > 0xdfff) {
      continue;
    }
    const next = text.charCodeAt(i + 1);
    if (unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
      i++;
      continue;
    }
    parts.push(encoder.encode(text.slice(start, i)));
    parts.push(new Uint8Array([0xe0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3f), 0x80 | (unit & 0x3f)]));
    start = i + 1;
  }
  parts.push(encoder.encode(text.slice(start)));
  const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

function bytesOf(value, what) {
  if (value instanceof Uint8Array) {
    return value;
  }
  if (value instanceof ArrayBuffer) {
    return new Uint8Array(value);
  }
  if (ArrayBuffer.isView(value)) {
    return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }
  throw new VeltronError(STATUS_ARGUMENT, `${what}: ожидаются байты файла (Uint8Array или ArrayBuffer)`);
}

// Memory in the module for the duration of one call; freed by release().
class Scratch {
  constructor(module) {
    this.module = module;
    this.blocks = [];
  }

  bytes(bytes, terminated = false) {
    const pointer = this.module._malloc(bytes.length + 1);
    if (pointer === 0) {
      throw new VeltronError(STATUS_NO_MEMORY, 'не хватает памяти');
    }
    this.blocks.push(pointer);
    this.module.HEAPU8.set(bytes, pointer);
    if (terminated) {
      this.module.HEAPU8[pointer + bytes.length] = 0;
    }
    return pointer;
  }

  text(text) {
    return this.bytes(utf8Of(text), true);
  }

  words(count) {
    const pointer = this.module._malloc(Math.max(4, count * 4));
    if (pointer === 0) {
      throw new VeltronError(STATUS_NO_MEMORY, 'не хватает памяти');
    }
    this.blocks.push(pointer);
    this.module.HEAPU32.fill(0, pointer >> 2, (pointer >> 2) + Math.max(1, count));
    return pointer;
  }

  release() {
    for (const pointer of this.blocks) {
      this.module._free(pointer);
    }
    this.blocks = [];
  }
}

// The UTF-16 text between the addresses start and end of the module's memory; Node's Buffer takes
// it fastest, a browser's TextDecoder. A Buffer over the module's memory is kept until the memory
// grows.
const NodeBuffer = isNode ? globalThis.Buffer : undefined;
const utf16 = new TextDecoder('utf-16le');
let heapView = null;
function utf16At(module, start, end) {
  const heap = module.HEAPU8;
  if (!NodeBuffer) {
    return utf16.decode(heap.subarray(start, end));
  }
  if (heapView?.buffer !== heap.buffer) {
    heapView = NodeBuffer.from(heap.buffer);
  }
  return heapView.toString('utf16le', start, end);
}

// The module's answer at pointer (UTF-16, veltron_web_answer_length code units) as a string.
function takeAnswer(module, pointer) {
  if (pointer === 0) {
    throw new VeltronError(STATUS_NO_MEMORY, 'не хватает памяти');
  }
  return utf16At(module, pointer, pointer + module._veltron_web_answer_length() * 2);
}

function takeJson(module, pointer) {
  return JSON.parse(takeAnswer(module, pointer));
}

// The zero-terminated UTF-8 string at pointer, which is then given back to the library.
function takeString(module, pointer) {
  const heap = module.HEAPU8;
  const text = decoder.decode(heap.subarray(pointer, heap.indexOf(0, pointer)));
  module._veltron_free_string(pointer);
  return text;
}

// Texts up to this size go through the module's kept input buffer; longer ones get memory of
// their own, given back at once.
const KEPT_INPUT = 1 << 20;

// The kept input buffer: its address and size in the module, and a view of it, made again when
// the buffer or the module's memory grows.
let input = { module: null, pointer: 0, size: 0, view: null };

// The text's UTF-8 in the kept input buffer: its size in bytes, or -1 when it does not go there
// (too long, no memory, or a lone surrogate, which needs utf8Of).
function intoInput(module, text) {
  const room = text.length * 3;
  if (room > KEPT_INPUT || !wellFormed(text)) {
    return -1;
  }
  if (input.module !== module || input.size < room || input.view.buffer !== module.HEAPU8.buffer) {
    const size = Math.max(room, 256, input.module === module ? input.size : 0);
    const pointer = module._veltron_web_input(size);
    if (pointer === 0) {
      return -1;
    }
    input = { module, pointer, size, view: module.HEAPU8.subarray(pointer, pointer + size) };
  }
  return encoder.encodeInto(text, input.view).written;
}

// Calls a function of the module on the text's bytes and their number, and gives what it answers.
function callOnText(module, fn, text) {
  if (typeof text !== 'string') {
    throw new VeltronError(STATUS_ARGUMENT, 'ожидается строка');
  }
  const written = intoInput(module, text);
  if (written >= 0) {
    return fn(input.pointer, written);
  }
  const scratch = new Scratch(module);
  try {
    const bytes = utf8Of(text);
    return fn(scratch.bytes(bytes), bytes.length);
  } finally {
    scratch.release();
  }
}

// Reads the record of a recognition's result that the module wrote (web/src/result_record.h) into
// the object of check --json, in the record's order: w[i] is the next word, t where the next text
// begins in the block decoded. In one function, so that both stay in registers.
// The list of numbers whose count is w[i].
function numbersAt(w, i) {
  const list = [];
  for (let k = i + 1, end = i + 1 + w[i]; k < end; k++) {
    list.push(w[k]);
  }
  return list;
}

function readResult(module, pointer) {
  if (pointer === 0) {
    throw new VeltronError(STATUS_NO_MEMORY, 'не хватает памяти');
  }
  const w = module.HEAPU32;
  let i = pointer >> 2;
  if (w[i] !== 0) {
    return takeJson(module, w[i + 1]);
  }
  const texts = utf16At(module, w[i + 1], w[i + 1] + w[i + 2] * 2);
  let t = 0;
  i += 3;
  const phrase = texts.slice(t, (t += w[i++]));
  const report = [];
  for (let k = w[i++]; k > 0; k--) {
    report.push(texts.slice(t, (t += w[i++])));
  }
  const outcome = texts.slice(t, (t += w[i++]));
  const parameters = numbersAt(w, i);
  i += parameters.length + 1;
  const template = w[i++] === 0 ? null : w[i++];
  const objects = numbersAt(w, i);
  i += objects.length + 1;
  const names = [];
  for (let k = w[i++]; k > 0; k--) {
    names.push(texts.slice(t, (t += w[i++])));
  }
  const command = w[i++] === 0 ? null : texts.slice(t, (t += w[i++]));
  const verb = w[i++] === 0 ? null : texts.slice(t, (t += w[i++]));
  const candidates = [];
  for (let k = w[i++]; k > 0; k--) {
    const list = numbersAt(w, i);
    i += list.length + 1;
    candidates.push(list);
  }
  let failure = null;
  if (w[i++] !== 0) {
    const reason = texts.slice(t, (t += w[i++]));
    const word = texts.slice(t, (t += w[i++]));
    const position = w[i++];
    const failedTemplate = w[i++] === 0 ? null : w[i++];
    const element = w[i++] === 0 ? null : w[i++];
    const failedObjects = numbersAt(w, i);
    i += failedObjects.length + 1;
    failure = { reason, word, position, template: failedTemplate, element, objects: failedObjects };
  }
  const verbForms = w[i++] !== 0;
  const suggestions = [];
  for (let k = w[i++]; k > 0; k--) {
    const text = texts.slice(t, (t += w[i++]));
    if (verbForms) {
      const commands = [];
      for (let c = w[i++]; c > 0; c--) {
        commands.push(texts.slice(t, (t += w[i++])));
      }
      suggestions.push({ text, commands });
    } else {
      const holders = numbersAt(w, i);
      i += holders.length + 1;
      suggestions.push({ text, objects: holders });
    }
  }
  return { phrase, report, outcome, parameters, template, objects, names, command, verb, candidates, failure, suggestions };
}

// The objects of a scope as the library takes them, in ascending order; null for the whole
// dictionary.
function scopeOf(scope) {
  if (scope === undefined || scope === null) {
    return null;
  }
  if (!Array.isArray(scope) && !ArrayBuffer.isView(scope)) {
    throw new VeltronError(STATUS_ARGUMENT, 'scope: ожидается список номеров объектов');
  }
  const objects = Uint32Array.from(scope, (n) => {
    if (!Number.isInteger(n) || n < 0) {
      throw new VeltronError(STATUS_ARGUMENT, `scope: ${n} — не номер объекта`);
    }
    return Math.min(n, 0xffffffff);
  });
  return objects.sort();
}

/** A vocabulary loaded: its commands and dictionary, and the recognition of phrases on them. */
export class Recogniser {
  #module;
  #handle;
  #vocabulary = null;

  constructor(module, handle) {
    this.#module = module;
    this.#handle = handle;
  }

  #live() {
    if (this.#handle === 0) {
      throw new VeltronError(STATUS_ARGUMENT, 'распознаватель уже закрыт');
    }
    return this.#handle;
  }

  /** The result of one phrase, as `veltron-cli check --json` prints it for that phrase checked
   * alone; with `report: false` its report is left empty, which is much faster; with
   * `lenient: true` the phrase is read as `check --lenient` reads it; with `scope` (a list of
   * object numbers) only those objects exist for the phrase, as with `check --scope`. A phrase that
   * cannot be recognised (not UTF-8, a character outside Windows-1251, over 64 MiB) throws a
   * VeltronError of status 5 whose `result` is the CLI's error object for it. */
  recognise(phrase, { report = true, lenient = false, scope = null } = {}) {
    const handle = this.#live();
    const module = this.#module;
    const flags = (report ? WITH_REPORT : 0) | (lenient ? LENIENT : 0);
    const objects = scopeOf(scope);
    let result;
    if (objects === null) {
      result = readResult(module, callOnText(module, (pointer, size) => module._veltron_web_recognise(handle, pointer, size, 0, 0, flags), phrase));
    } else {
      const scratch = new Scratch(module);
      try {
        const scopeAt = scratch.words(objects.length);
        module.HEAPU32.set(objects, scopeAt >> 2);
        const recognise = (pointer, size) => module._veltron_web_recognise(handle, pointer, size, scopeAt, objects.length, flags);
        result = readResult(module, callOnText(module, recognise, phrase));
      } finally {
        scratch.release();
      }
    }
    if (result.outcome === 'error') {
      throw new VeltronError(STATUS_PHRASE, result.message, { result });
    }
    return result;
  }

  #readBack() {
    if (!this.#vocabulary) {
      this.#vocabulary = takeJson(this.#module, this.#module._veltron_web_vocabulary(this.#live()));
    }
    return this.#vocabulary;
  }

  /** The commands in the order given: each one's name, verb forms and templates (as the
   * templates' JSON files write them: elements of code and param, and auxText). */
  get commands() {
    this.#live();
    return structuredClone(this.#readBack().commands);
  }

  /** Every object of the dictionary by its nominative, in dictionary order (its number). */
  get objects() {
    this.#live();
    return this.#readBack().objects.slice();
  }

  get objectCount() {
    return this.#module._veltron_object_count(this.#live());
  }

  /** Frees the vocabulary; a recogniser closed can do nothing more. Closing twice is allowed. */
  close() {
    if (this.#handle !== 0) {
      this.#module._veltron_close(this.#handle);
      this.#handle = 0;
      this.#vocabulary = null;
    }
  }
}

let formsTablePromise = null;

async function gunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The case-form table (forms.tbl.gz beside this file), read once and only by forms and verbs.
function formsTable() {
  if (!formsTablePromise) {
    formsTablePromise = (async () => {
      const [module, compressed] = await Promise.all([wasmModule(), readBeside('forms.tbl.gz')]);
      const text = await gunzip(compressed);
      const scratch = new Scratch(module);
      try {
        const answer = takeJson(module, module._veltron_web_load_forms_table(scratch.bytes(text), text.length));
        if (answer.error) {
          throw new VeltronError(4, answer.error);
        }
      } finally {
        scratch.release();
      }
      return module;
    })();
    formsTablePromise.catch(() => {
      formsTablePromise = null;
    });
  }
  return formsTablePromise;
}

function morphologyAnswer(answer) {
  if (answer.refused !== undefined) {
    const { refused, ...details } = answer;
    throw new VeltronError(STATUS_PHRASE, refused, { refused: true, ...details });
  }
  if (answer.error !== undefined) {
    throw new VeltronError(4, answer.error);
  }
  return answer;
}

export const Veltron = {
  /** The library's version, as "1.1.0". */
  async version() {
    const module = await wasmModule();
    const pointer = module._veltron_version();
    return decoder.decode(module.HEAPU8.subarray(pointer, module.HEAPU8.indexOf(0, pointer)));
  },

  /** Loads a vocabulary from the bytes of its files: `templates`, each {name, bytes} (the name is
   * the command's, as a file's name without ".tem"), and the dictionary's bytes (or {name, bytes},
   * the name for its messages), if any; the look-up tables are built before it returns. Throws a
   * VeltronError with the window program's message when a file is damaged. */
  async open({ templates, dictionary } = {}) {
    const module = await wasmModule();
    if (!Array.isArray(templates)) {
      throw new VeltronError(STATUS_ARGUMENT, 'не заданы файлы шаблонов');
    }
    const scratch = new Scratch(module);
    try {
      const files = scratch.words(templates.length * 3);
      templates.forEach((file, i) => {
        const bytes = bytesOf(file?.bytes, file?.name ?? `шаблон ${i + 1}`);
        const at = (files >> 2) + i * 3;
        const name = scratch.text(String(file.name ?? ''));
        const data = scratch.bytes(bytes);
        module.HEAPU32[at] = name;
        module.HEAPU32[at + 1] = data;
        module.HEAPU32[at + 2] = bytes.length;
      });
      let dictionaryFile = 0;
      if (dictionary !== undefined && dictionary !== null) {
        const named = dictionary.bytes !== undefined;
        const dictionaryName = named && dictionary.name ? String(dictionary.name) : 'словарь';
        const bytes = bytesOf(named ? dictionary.bytes : dictionary, dictionaryName);
        dictionaryFile = scratch.words(3);
        const name = scratch.text(dictionaryName);
        const data = scratch.bytes(bytes);
        module.HEAPU32[dictionaryFile >> 2] = name;
        module.HEAPU32[(dictionaryFile >> 2) + 1] = data;
        module.HEAPU32[(dictionaryFile >> 2) + 2] = bytes.length;
      }
      const out = scratch.words(2); // the handle, then the message
      const status = module._veltron_open_memory(files, templates.length, dictionaryFile, out, out + 4);
      if (status !== 0) {
        const message = module.HEAPU32[(out >> 2) + 1];
        throw new VeltronError(status, message !== 0 ? takeString(module, message) : STATUS_NAMES[status]);
      }
      // Every look-up table is built now, so that no phrase pays for one.
      const handle = module.HEAPU32[out >> 2];
      if (module._veltron_prepare(handle) !== 0) {
        module._veltron_close(handle);
        throw new VeltronError(STATUS_NO_MEMORY, 'не хватает памяти');
      }
      return new Recogniser(module, handle);
    } finally {
      scratch.release();
    }
  },

  /** The object that `veltron-cli forms --json` prints for the nominative; a text it refuses
   * throws a VeltronError of status 5 with veltron-cli's reason as its message, `refused` set and
   * `reason` naming the kind (empty, not-a-word, too-many-words, several-nouns, no-noun,
   * gender-mismatch, not-nominative with `nominative`, too-long, code-page; `word`: the word's
   * number, from 1). */
  async forms(text) {
    const module = await formsTable();
    return morphologyAnswer(takeJson(module, callOnText(module, (p, n) => module._veltron_web_forms(p, n), text)));
  },

  /** The object that `veltron-cli verbs --json` prints for the infinitive, as forms (reasons:
   * empty, not-a-word, not-an-infinitive, code-page). */
  async verbs(infinitive) {
    const module = await formsTable();
    return morphologyAnswer(takeJson(module, callOnText(module, (p, n) => module._veltron_web_verbs(p, n), infinitive)));
  },
};

export default Veltron;
