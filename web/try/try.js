// The page: files chosen or dropped are read here and handed to the worker, which holds the
// recogniser; every answer is shown as the window program shows it.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
let nextId = 1;
const waiting = new Map();

worker.onmessage = ({ data }) => {
  const { resolve, reject } = waiting.get(data.id);
  waiting.delete(data.id);
  if (data.error) {
    reject(data.error);
  } else {
    resolve(data.value);
  }
};

function ask(op, args = {}, transfer = []) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, op, ...args }, transfer);
  });
}

const $ = (id) => document.getElementById(id);

const OUTCOMES = {
  recognised: 'фраза распознана',
  'not-recognised': 'фраза не распознана: ни один шаблон не подошёл',
  'unknown-verb': 'неизвестный глагол',
  'unknown-word': 'слова нет в словаре',
  'invalid-combination': 'недопустимое сочетание слов',
  'no-verb-in-phrase': 'во фразе нет глагола',
  'no-verbs': 'ни у одной команды нет глаголов',
  'no-templates': 'у команды нет шаблонов',
};
const CASES = ['ИП', 'РП', 'ДП', 'ВП', 'ТП', 'ПП'];
const GENDERS = { m: 'мужской род', f: 'женский род', n: 'средний род', pl: 'только множественное число' };
const SHOWN_OBJECTS = 200;

let objects = [];

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) {
    node.textContent = text;
  }
  if (className) {
    node.className = className;
  }
  return node;
}

// A refusal of forms or verbs in the page's words; any other error as the library says it.
const REFUSALS = {
  empty: () => 'Введите слово.',
  'not-a-word': (e) => (e.word ? `Слово ${e.word} — не русское слово: только русские буквы и дефис внутри слова.` : 'Нужно одно русское слово.'),
  'too-many-words': () => 'Три слова и больше: объект называют одним словом или двумя.',
  'several-nouns': () => 'Первое слово — не прилагательное и не существительное словаря.',
  'no-noun': () => 'Нет существительного: одни прилагательные, и ни одно не употребляется как существительное.',
  'gender-mismatch': () => 'Прилагательное не согласуется с существительным в роде.',
  'not-nominative': (e) => `Это не именительный падеж; именительный — «${e.nominative}».`,
  'too-long': () => 'Слишком длинный текст.',
  'not-an-infinitive': () => 'Это не неопределённая форма глагола: она кончается на -ть, -ти или -чь (с -ся или -сь после них).',
  'code-page': () => 'В тексте есть знаки, которых нет в кодировке Windows-1251.',
};

function showError(target, error) {
  const text = REFUSALS[error.reason]?.(error) ?? error.message;
  target.replaceChildren(element('p', text, 'error'));
  target.lastChild.setAttribute('role', 'alert');
}

// ---- Loading the vocabulary

function byteOrder(a, b) {
  const x = new TextEncoder().encode(a);
  const y = new TextEncoder().encode(b);
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    if (x[i] !== y[i]) {
      return x[i] - y[i];
    }
  }
  return x.length - y.length;
}

// A folder's own files only, as veltron-cli takes a folder: not those of the folders inside it.
function inFolderItself(file) {
  return !file.webkitRelativePath || file.webkitRelativePath.split('/').length <= 2;
}

async function load(chosen) {
  const files = chosen.filter(inFolderItself);
  const status = $('load-status');
  const templates = files.filter((f) => f.name.toLowerCase().endsWith('.tem') && !f.name.startsWith('.'));
  const dictionaries = files.filter((f) => f.name.toLowerCase().endsWith('.dic') && !f.name.startsWith('.'));
  status.classList.remove('error');
  if (templates.length === 0) {
    status.textContent = 'Среди выбранных файлов нет ни одного файла шаблонов (.tem).';
    status.classList.add('error');
    return;
  }
  if (dictionaries.length > 1) {
    status.textContent = `Выбрано несколько словарей (${dictionaries.map((f) => f.name).join(', ')}); оставьте один.`;
    status.classList.add('error');
    return;
  }
  templates.sort((a, b) => byteOrder(a.name, b.name));
  status.textContent = 'Загрузка…';
  const read = async (file) => new Uint8Array(await file.arrayBuffer());
  const templateFiles = await Promise.all(templates.map(async (f) => ({ name: f.name.slice(0, -4), bytes: await read(f) })));
  const dictionary = dictionaries.length ? { name: dictionaries[0].name, bytes: await read(dictionaries[0]) } : undefined;
  const transfer = [...templateFiles.map((f) => f.bytes.buffer), ...(dictionary ? [dictionary.bytes.buffer] : [])];
  try {
    const loaded = await ask('open', { templates: templateFiles, dictionary }, transfer);
    objects = loaded.objects;
    showVocabulary(loaded.commands);
    const dictionaryText = dictionary ? `словарь ${dictionary.name}: объектов — ${objects.length}` : 'без словаря';
    status.textContent = `Загружено: команд — ${loaded.commands.length}, ${dictionaryText}.`;
    document.body.dataset.loaded = 'true';
    $('phrase').focus();
  } catch (error) {
    status.textContent = error.message;
    status.classList.add('error');
  }
}

function templateText(template) {
  const parts = template.elements.map((e) => (e.code === 0 ? e.param : `«${e.param}»`));
  return parts.join(' ') + (template.auxText ? ` (${template.auxText})` : '');
}

function showVocabulary(commands) {
  $('vocabulary').hidden = false;
  $('command-count').textContent = `(${commands.length})`;
  $('commands').replaceChildren(
    ...commands.map((command) => {
      const item = element('li');
      item.append(element('strong', command.name), element('span', ` — ${command.verbs.join(', ') || 'нет глаголов'}`));
      const shapes = element('ol', undefined, 'templates');
      shapes.start = 0;
      shapes.append(...command.templates.map((t) => element('li', templateText(t))));
      item.append(shapes);
      return item;
    }),
  );
  $('object-count').textContent = `(${objects.length})`;
  $('object-filter').value = '';
  showObjects();
}

function showObjects() {
  const filter = $('object-filter').value.trim().toLowerCase();
  const shown = [];
  let matches = 0;
  for (let i = 0; i < objects.length; i++) {
    if (filter === '' || objects[i].toLowerCase().includes(filter)) {
      matches++;
      if (shown.length < SHOWN_OBJECTS) {
        const item = element('li', objects[i]);
        item.value = i;
        shown.push(item);
      }
    }
  }
  $('objects').replaceChildren(...shown);
  $('objects-more').textContent =
    matches > shown.length ? `Показаны первые ${shown.length} из ${matches}; уточните поиск.` : matches === 0 ? 'Ничего не найдено.' : '';
}

async function filesOfDrop(items) {
  const files = [];
  const readEntries = (reader) => new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  for (const entry of items.map((item) => item.webkitGetAsEntry?.()).filter(Boolean)) {
    if (entry.isFile) {
      files.push(await fileOf(entry));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (let batch = await readEntries(reader); batch.length; batch = await readEntries(reader)) {
        for (const child of batch.filter((e) => e.isFile)) {
          files.push(await fileOf(child));
        }
      }
    }
  }
  return files;
}

// ---- Checking a phrase

function showResult(result) {
  const box = $('result');
  const list = element('dl');
  const add = (term, value) => list.append(element('dt', term), element('dd', value));
  add('Итог', OUTCOMES[result.outcome] ?? result.outcome);
  add('Команда', result.command ?? '—');
  add('Глагол', result.verb ?? '—');
  add('Шаблон', result.template === null ? '—' : `№${result.template}`);
  add('Объекты', result.objects.length ? result.objects.map((o, i) => `№${o} ${result.names[i]}`).join('; ') : '—');
  add('Параметры', result.parameters.length ? result.parameters.map((p) => `№${p}`).join(', ') : '—');
  if (result.suggestions?.length) {
    add('Возможно, имелось в виду', result.suggestions.map((s) => s.text).join(', '));
  }
  box.replaceChildren(list);
  box.dataset.outcome = result.outcome;
  $('report-title').hidden = false;
  $('report').hidden = false;
  $('report').textContent = result.report.join('\n');
}

async function check(event) {
  event.preventDefault();
  try {
    showResult(await ask('recognise', { phrase: $('phrase').value, lenient: $('lenient').checked }));
  } catch (error) {
    showError($('result'), error);
    $('report').hidden = true;
    $('report-title').hidden = true;
  }
}

// ---- Forms and verbs

function formsTable(object) {
  const table = element('table');
  const body = element('tbody');
  CASES.forEach((name, k) => {
    const prefix = object.prefix[0] ? object.prefix[0] + object.prefix[k + 1] + ' ' : '';
    const row = element('tr');
    row.append(element('th', name), element('td', prefix + object.main[0] + object.main[k + 1]));
    body.append(row);
  });
  table.append(body);
  return table;
}

function formsLabels(reading) {
  return [GENDERS[reading.gender], reading.animate ? 'одушевлённое' : 'неодушевлённое', reading.locative ? 'с местным падежом в ПП' : '', reading.guessed ? 'угадано по аналогии' : '']
    .filter(Boolean)
    .join(', ');
}

async function makeForms(event) {
  event.preventDefault();
  const box = $('forms-result');
  try {
    const result = await ask('forms', { text: $('forms-text').value });
    const parts = [element('p', formsLabels(result), 'note'), formsTable(result.object)];
    for (const alternative of result.alternatives) {
      parts.push(element('p', `Или (${formsLabels(alternative)}):`, 'note'), formsTable(alternative));
    }
    box.replaceChildren(...parts);
  } catch (error) {
    showError(box, error);
  }
}

function verbLine(verb) {
  return `${verb.forms.join(', ')} (${verb.perfective ? 'совершенный вид' : 'несовершенный вид'}${verb.guessed ? ', угадано по аналогии' : ''})`;
}

async function makeVerbs(event) {
  event.preventDefault();
  const box = $('verbs-result');
  try {
    const result = await ask('verbs', { text: $('verbs-text').value });
    const parts = [element('p', verbLine(result), 'forms')];
    for (const alternative of result.alternatives) {
      parts.push(element('p', `или: ${verbLine(alternative)}`, 'forms'));
    }
    box.replaceChildren(...parts);
  } catch (error) {
    showError(box, error);
  }
}

// ---- Wiring

$('pick-files').addEventListener('change', (e) => load([...e.target.files]));
$('pick-folder').addEventListener('change', (e) => load([...e.target.files]));
const drop = $('drop');
drop.addEventListener('dragover', (e) => {
  e.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', async (e) => {
  e.preventDefault();
  drop.classList.remove('over');
  load(await filesOfDrop([...e.dataTransfer.items]));
});
$('object-filter').addEventListener('input', showObjects);
$('check-form').addEventListener('submit', check);
$('forms-form').addEventListener('submit', makeForms);
$('verbs-form').addEventListener('submit', makeVerbs);
document.body.dataset.ready = 'true';
