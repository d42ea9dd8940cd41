// Вельтрон's phrase recogniser as WebAssembly: the types of veltron.js.

/** The library's status of a failure (veltron_status). */
export type StatusName = 'argument' | 'no-memory' | 'file' | 'damaged' | 'phrase' | 'unknown';

export type Outcome =
  | 'recognised'
  | 'not-recognised'
  | 'unknown-verb'
  | 'unknown-word'
  | 'invalid-combination'
  | 'no-verb-in-phrase'
  | 'no-verbs'
  | 'no-templates';

/** The object that `veltron-cli check --json` prints for a phrase checked alone. Fields that
 * later releases add at the end come through as they are. */
export interface RecognitionResult {
  phrase: string;
  report: string[];
  outcome: Outcome;
  parameters: number[];
  template: number | null;
  objects: number[];
  names: string[];
  command: string | null;
  verb: string | null;
  [field: string]: unknown;
}

/** The error object of `check --json` for a phrase that is refused. */
export interface PhraseErrorResult {
  phrase: string | null;
  outcome: 'error';
  message: string;
}

export interface RecogniseOptions {
  /** The report's lines (default true); without them recognition is much faster. */
  report?: boolean;
  /** Read the phrase as `check --lenient` does: tabs and no-break spaces separate words, marks
   * around words are dropped. */
  lenient?: boolean;
  /** Only these objects (by number) exist for the phrase, as with `check --scope`; the others'
   * numbers stay as they are. */
  scope?: readonly number[] | null;
}

export interface TemplateElement {
  /** 0: an object element (param is a case code, "ВП"); 1: a constant (param is the word). */
  code: number;
  param: string;
}

export interface Template {
  elements: TemplateElement[];
  auxText: string;
}

export interface Command {
  name: string;
  verbs: string[];
  templates: Template[];
}

export type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView;

export interface NamedFile {
  /** For a template file: the command's name (the file's name without ".tem"). */
  name: string;
  bytes: Bytes;
}

export interface OpenOptions {
  templates: NamedFile[];
  /** The dictionary's bytes, or the file with its name for the messages. */
  dictionary?: Bytes | NamedFile | null;
}

export declare class VeltronError extends Error {
  readonly status: number;
  readonly statusName: StatusName;
  /** For a phrase that `recognise` refuses: the CLI's error object. */
  readonly result?: PhraseErrorResult;
  /** For a text that `forms` or `verbs` refuses: the kind of refusal, and for not-nominative the
   * nominative, for not-a-word the word's number (from 1). */
  readonly refused?: true;
  readonly reason?: string;
  readonly nominative?: string;
  readonly word?: number;
}

export declare class Recogniser {
  private constructor();
  recognise(phrase: string, options?: RecogniseOptions): RecognitionResult;
  /** The commands in the order given. */
  readonly commands: Command[];
  /** Every object's nominative, by its number. */
  readonly objects: string[];
  readonly objectCount: number;
  close(): void;
}

/** Six case forms as a dictionary object holds them: the stem, then the endings ИП РП ДП ВП ТП ПП. */
export type WordForms = [string, string, string, string, string, string, string];

export interface FormsLabels {
  gender: 'm' | 'f' | 'n' | 'pl';
  number: 'singular' | 'plural';
  animate: boolean;
  locative: boolean;
  guessed: boolean;
}

export interface FormsObject extends FormsLabels {
  prefix: WordForms;
  main: WordForms;
}

/** The object of `veltron-cli forms --json`. */
export interface FormsResult extends FormsLabels {
  text: string;
  object: { prefix: WordForms; main: WordForms };
  alternatives: FormsObject[];
}

export interface VerbReading {
  infinitive: string;
  imperative: string | null;
  imperativePlural: string | null;
  first: string | null;
  inclusive: string | null;
  forms: string[];
  perfective: boolean;
  guessed: boolean;
}

/** The object of `veltron-cli verbs --json`. */
export interface VerbsResult extends VerbReading {
  alternatives: VerbReading[];
}

export declare const Veltron: {
  version(): Promise<string>;
  open(options: OpenOptions): Promise<Recogniser>;
  forms(text: string): Promise<FormsResult>;
  verbs(infinitive: string): Promise<VerbsResult>;
};

export default Veltron;
