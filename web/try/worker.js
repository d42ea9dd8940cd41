// The page's recogniser, off the main thread: a big dictionary loads and a long report is made
// here while the page stays responsive. Each message {id, op, ...} gets {id, value} or
// {id, error: {status, statusName, message}}.
import { Veltron } from '../veltron.js';

let recogniser = null;

const operations = {
  async open({ templates, dictionary }) {
    recogniser?.close();
    recogniser = null;
    const started = performance.now();
    recogniser = await Veltron.open({ templates, dictionary });
    return {
      commands: recogniser.commands,
      objects: recogniser.objects,
      milliseconds: performance.now() - started,
    };
  },
  recognise({ phrase, lenient }) {
    if (!recogniser) {
      throw Object.assign(new Error('Сначала загрузите файлы шаблонов.'), { status: 1, statusName: 'argument' });
    }
    return recogniser.recognise(phrase, { lenient });
  },
  forms({ text }) {
    return Veltron.forms(text);
  },
  verbs({ text }) {
    return Veltron.verbs(text);
  },
};

self.onmessage = async ({ data }) => {
  const { id, op, ...args } = data;
  try {
    self.postMessage({ id, value: await operations[op](args) });
  } catch (error) {
    self.postMessage({
      id,
      error: {
        status: error.status ?? 0,
        statusName: error.statusName ?? '',
        message: String(error.message),
        reason: error.reason,
        word: error.word,
        nominative: error.nominative,
      },
    });
  }
};
