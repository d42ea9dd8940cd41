"""Вельтрон's recogniser of typed Russian command phrases, for Python programs.

A vocabulary is one dictionary file (.dic) and template files (.tem), each template file one
command. Open it, then recognise what the player typed::

    import veltron

    with veltron.open(folder="game/commands", dictionary="game/objects.dic") as r:
        result = r.recognise("взять книгу со стола")
        if result.outcome == veltron.Outcome.RECOGNISED:
            print(result.command, result.objects, result.names)

The package calls libveltron (libveltron.so.1, veltron.dll) through ctypes and has no compiled
part: the library beside the package is used first, else the one the system finds. Object,
template and command numbers count from 0, as the library's C interface and `veltron-cli check
--json` count them; texts are str. Every refusal raises veltron.Error, carrying its status.
"""
from __future__ import annotations

import array
import ctypes
import enum
import os
import sys
import threading
from dataclasses import dataclass, field
from typing import Iterable, Mapping, Sequence, Union

from ._native import File as _File
from ._native import Numbers as _Numbers
from ._native import argument as _argument
from ._native import lib as _lib
from ._native import recognise_numbers as _recognise_numbers
from ._native import take_string as _take_string

__all__ = ["Command", "Element", "Error", "Failure", "Outcome", "Recogniser", "Result", "Status", "Suggestion", "Template", "open",
           "open_memory", "version"]

PathLike = Union[str, "os.PathLike[str]"]


class Status(enum.IntEnum):
    """How a call of the library ended (veltron_status)."""

    OK = 0
    ARGUMENT = 1
    NO_MEMORY = 2
    FILE = 3
    DAMAGED = 4
    PHRASE = 5


class Outcome(str, enum.Enum):
    """How a recognition ended, by the names of the JSON results; each equals its name as a str."""

    RECOGNISED = "recognised"
    NOT_RECOGNISED = "not-recognised"
    UNKNOWN_VERB = "unknown-verb"
    UNKNOWN_WORD = "unknown-word"
    INVALID_COMBINATION = "invalid-combination"
    NO_VERB_IN_PHRASE = "no-verb-in-phrase"
    NO_VERBS = "no-verbs"
    NO_TEMPLATES = "no-templates"


# The library's outcome values, in order: veltron_outcome_name of each number.
_OUTCOMES = tuple(Outcome(_lib.veltron_outcome_name(value).decode()) for value in range(len(Outcome)))
_RECOGNISED = 0
_RECOGNISED_OUTCOME = _OUTCOMES[_RECOGNISED]
_UNKNOWN_VERB = 2
_SUGGESTING = (_UNKNOWN_VERB, 3)
_CASE_CODES = ("ИП", "РП", "ДП", "ВП", "ТП", "ПП")
_WITH_REPORT = 1
_LENIENT = 2
_OPEN_PREPARE = 1


class Error(Exception):
    """A refusal of the library: an open that failed, a phrase it does not take. `status` says
    which kind, `message` what happened, in the library's words."""

    def __init__(self, status: Status, message: str) -> None:
        super().__init__(message)
        self.status = status
        self.message = message


@dataclass(frozen=True)
class Element:
    """One element of a template: an object element (`code` 0) whose `param` is a case code such
    as "ВП", or a constant (`code` 1) whose `param` is the word itself."""

    code: int
    param: str

    @property
    def is_object(self) -> bool:
        return self.code == 0


@dataclass(frozen=True)
class Template:
    elements: tuple[Element, ...]
    aux: str


@dataclass(frozen=True)
class Command:
    """A command as its template file holds it: named by the file, its verb forms and templates."""

    name: str
    verbs: tuple[str, ...]
    templates: tuple[Template, ...]


@dataclass(frozen=True)
class Suggestion:
    """A form near a word that the phrase got wrong: its `text` and, for a verb, the `commands`
    (names) whose verb forms hold it, for an object's word the `objects` that have it in the
    element's case."""

    text: str
    objects: tuple[int, ...] = ()
    commands: tuple[str, ...] = ()


@dataclass(frozen=True)
class Failure:
    """Why a phrase was not recognised, in the standing command's last try: the `reason`
    ("unknown-verb", "unknown" for a word no object has, "missing" where the phrase ended before an
    object, "other-case", "invalid-combination", "no-fit", or the outcome's own name for
    "no-verbs", "no-verb-in-phrase" and "no-templates"); the `word` it failed on as formatted
    ("" when the phrase had ended) and its `position` among the phrase's words (the verb 0); the
    `template` and `element` that failed (None before the templates); for an invalid
    combination the `objects` of the qualifying word and of the main word."""

    reason: str
    word: str
    position: int
    template: int | None
    element: int | None
    objects: list[int]


@dataclass(**({"slots": True} if sys.version_info >= (3, 10) else {}))
class Result:
    """What the recogniser made of one phrase. `command` is the name of the command that analysed
    it and `verb` its verb form that the phrase began with (None when no command holds the verb);
    `template` is the number of the template that consumed the phrase and `objects` that
    template's objects in element order, with their `names` (None and empty unless recognised),
    and for each object its `candidates`: every object that its words name in that case, the
    confirmed one first (a game asks "which one?" when there are several). `failure` says why a
    phrase was not recognised (None when it was).
    `suggestions` are the near forms offered for an unknown verb or word, nearest first.
    `report` holds the analysis' lines when they were asked for."""

    outcome: Outcome
    command: str | None
    verb: str | None
    template: int | None
    objects: list[int] = field(default_factory=list)
    names: list[str] = field(default_factory=list)
    candidates: list[list[int]] = field(default_factory=list)
    failure: Failure | None = None
    suggestions: list[Suggestion] = field(default_factory=list)
    report: list[str] = field(default_factory=list)


def version() -> str:
    """The version of the library that runs, "1.1.0"."""
    return _lib.veltron_version().decode()


def _path_bytes(path: PathLike) -> bytes:
    # The library takes the file system's bytes (UTF-8 on Windows).
    if sys.platform == "win32":
        return os.fspath(path).encode("utf-8")
    return os.fsencode(path)


def _opened(status: int, handle: ctypes.c_void_p, error: ctypes.c_void_p) -> Recogniser:
    message = _take_string(error.value)
    if status != Status.OK:
        raise Error(Status(status), message or Status(status).name)
    return Recogniser(handle)


def open(templates: PathLike | Sequence[PathLike] | None = None, *, folder: PathLike | None = None,
         dictionary: PathLike | None = None, prepare: bool = False) -> Recogniser:
    """Opens a vocabulary: the template files given (a path or a list of them, each one command
    named by its file name without ".tem"; a folder among them stands for its *.tem files), or
    every *.tem file of one folder in byte order of the names, and the dictionary file unless
    None. With `prepare` every look-up table is built now, not when a phrase first needs it.
    Raises Error when a file cannot be read or is not valid, naming it."""
    if (templates is None) == (folder is None):
        raise TypeError("veltron.open takes templates or a folder, one of them")
    dictionary_path = None if dictionary is None else _path_bytes(dictionary)
    handle, error = ctypes.c_void_p(), ctypes.c_void_p()
    if folder is not None:
        status = _lib.veltron_open_folder(_path_bytes(folder), dictionary_path, ctypes.byref(handle),
                                          ctypes.byref(error))
        if status == Status.OK and prepare:
            status = _lib.veltron_prepare(handle)
    else:
        paths = [templates] if isinstance(templates, (str, bytes, os.PathLike)) else list(templates)  # type: ignore
        encoded = (ctypes.c_char_p * len(paths))(*(_path_bytes(path) for path in paths))
        status = _lib.veltron_open_paths(encoded, len(paths), dictionary_path, _OPEN_PREPARE if prepare else 0,
                                         ctypes.byref(handle), ctypes.byref(error))
    return _opened(status, handle, error)


def open_memory(templates: Mapping[str, bytes] | Iterable[tuple[str, bytes]], dictionary: bytes | None = None
                ) -> Recogniser:
    """Opens a vocabulary from files' bytes: each template file by its command's name, in order,
    and the dictionary unless None. The recogniser keeps its own copy of them."""
    pairs = list(templates.items() if isinstance(templates, Mapping) else templates)
    keep = [bytes(content) for _, content in pairs]
    files = (_File * len(pairs))(*(_File(name.encode("utf-8"), ctypes.cast(ctypes.c_char_p(content), ctypes.c_void_p),
                                         len(content)) for (name, _), content in zip(pairs, keep)))
    dictionary_file = None
    if dictionary is not None:
        content = bytes(dictionary)
        keep.append(content)
        dictionary_file = ctypes.byref(_File(b"dictionary.dic", ctypes.cast(ctypes.c_char_p(content), ctypes.c_void_p),
                                             len(content)))
    handle, error = ctypes.c_void_p(), ctypes.c_void_p()
    status = _lib.veltron_open_memory(files, len(pairs), dictionary_file, ctypes.byref(handle), ctypes.byref(error))
    return _opened(status, handle, error)


_result_numbers = _lib.veltron_result_numbers
_result_free = _lib.veltron_result_free
# Room for the numbers of a result with up to 59 objects; a larger one is read again whole.
_CAPACITY = 64
# Sizes (of a phrase's bytes, of a scope) as the call takes them, made once for the usual ones.
_KEPT_SIZES = 256
_SIZES = tuple(_argument(ctypes.c_size_t, size) for size in range(_KEPT_SIZES))
_NO_SCOPE = _SIZES[0]
# The flags by (not report, not lenient), as the C type that the call takes ("not" makes any value
# a bool, at less cost than bool()).
_FLAGS = {(not report, not lenient): _argument(ctypes.c_uint, (_WITH_REPORT if report else 0) |
                                               (_LENIENT if lenient else 0))
          for report in (False, True) for lenient in (False, True)}
_NO_FLAGS = _FLAGS[True, True]
# A recognised Result is made without its __init__ and every field set: the same object, for two
# thirds of the time that the call of the class takes.
_new_object = object.__new__


def _size(size: int) -> object:
    return _SIZES[size] if size < _KEPT_SIZES else ctypes.c_size_t(size)


def _failure(result: int, values: list[int]) -> Failure:
    """The failure from its numbers (position, template, element, objects) and texts."""
    position, template, element, count = values[:4]
    return Failure(_lib.veltron_result_failure_reason(result).decode(), _lib.veltron_result_failure_word(result).decode(
        "utf-8"), position, template if template >= 0 else None, element if element >= 0 else None, values[4:4 + count])


class _ObjectNames(dict):  # type: ignore[type-arg]
    """Object names by number, each read back from the library when first wanted: results name
    the same few objects again and again."""

    def __init__(self, handle: ctypes.c_void_p) -> None:
        super().__init__()
        self._handle = handle

    def __missing__(self, number: int) -> str:
        name = self[number] = _lib.veltron_object_name(self._handle, number).decode("utf-8")
        return name


class _ThreadWork(threading.local):
    """What a thread's recognitions reuse: the room for the numbers and what the call wrote beside
    them (the library lets go of the interpreter during a call, so threads may recognise at once).
    The numbers are read from an array, whose items are read faster than a ctypes array's."""

    def __init__(self) -> None:
        room = array.array("q", bytes(8 * _CAPACITY))
        numbers = _Numbers(ctypes.cast(room.buffer_info()[0], ctypes.POINTER(ctypes.c_longlong)), _CAPACITY)
        self.buffers = (numbers, ctypes.byref(numbers), room)


_thread_work = _ThreadWork()


class Recogniser:
    """An open vocabulary. It never changes once opened, so any number of threads may recognise on
    it at once; close it (or leave a `with` block) when done."""

    def __init__(self, handle: ctypes.c_void_p) -> None:
        self._handle = handle
        # The handle as the one call a phrase takes it; None once closed.
        self._recognising: object | None = _argument(ctypes.c_void_p, handle.value)
        # What results name by number, read back once: object names and verb forms.
        self._names = _ObjectNames(handle)
        self._name_of = self._names.__getitem__
        self._commands: tuple[Command, ...] | None = None
        self._command_names = tuple(_lib.veltron_command_name(handle, c).decode("utf-8")
                                    for c in range(_lib.veltron_command_count(handle)))
        self._verb_forms = tuple(tuple(_lib.veltron_command_verb(handle, c, i).decode("utf-8")
                                       for i in range(_lib.veltron_command_verb_count(handle, c)))
                                 for c in range(len(self._command_names)))

    def close(self) -> None:
        """Frees the vocabulary; results already made stay as they are."""
        self._recognising = None
        if self._handle:
            _lib.veltron_close(self._handle)
            self._handle = ctypes.c_void_p()

    def __enter__(self) -> Recogniser:
        return self

    def __exit__(self, *_: object) -> None:
        self.close()

    def __del__(self) -> None:
        # Also for a recogniser whose __init__ failed, and at the interpreter's exit.
        if getattr(self, "_handle", None) and _lib is not None:
            self.close()

    def _open_handle(self) -> ctypes.c_void_p:
        if not self._handle:
            raise ValueError("the recogniser is closed")
        return self._handle

    @property
    def commands(self) -> tuple[Command, ...]:
        """The commands in the order given, as their template files hold them."""
        if self._commands is None:
            self._commands = tuple(self._command(c) for c in range(len(self._command_names)))
        return self._commands

    def _command(self, c: int) -> Command:
        handle = self._open_handle()
        verbs = self._verb_forms[c]
        templates = []
        for t in range(_lib.veltron_command_template_count(handle, c)):
            elements = tuple(Element(_lib.veltron_command_template_element_code(handle, c, t, e),
                                     _lib.veltron_command_template_element_param(handle, c, t, e).decode("utf-8"))
                             for e in range(_lib.veltron_command_template_element_count(handle, c, t)))
            templates.append(Template(elements, _lib.veltron_command_template_aux(handle, c, t).decode("utf-8")))
        return Command(self._command_names[c], verbs, tuple(templates))

    @property
    def object_count(self) -> int:
        """The number of the dictionary's objects, numbered from 0."""
        return int(_lib.veltron_object_count(self._open_handle()))

    def _object(self, number: int) -> int:
        if not 0 <= number < _lib.veltron_object_count(self._open_handle()):
            raise IndexError(f"no object {number}")
        return number

    def object_name(self, number: int) -> str:
        """The object's name as results give it: its nominative, the qualifying word first."""
        return _lib.veltron_object_name(self._handle, self._object(number)).decode("utf-8")

    def object_form(self, number: int, case: int | str) -> str:
        """The object in a case, as a player types it ("медную лампу"): the case by its number, 0
        (nominative) to 5 (prepositional), or its code, "ИП" to "ПП"."""
        index = _CASE_CODES.index(case) if case in _CASE_CODES else case
        if not isinstance(index, int) or not 0 <= index < len(_CASE_CODES):
            raise IndexError(f"no case {case!r}")
        return _lib.veltron_object_form(self._handle, self._object(number), index).decode("utf-8")

    def recognise(self, phrase: str, scope: Iterable[int] | None = None, *, report: bool = False,
                  lenient: bool = False) -> Result:
        """Recognises one phrase as typed (runs of spaces collapsed, capitals lowered). With a
        `scope`, only the objects listed exist for this phrase (the objects at hand; their numbers
        stay as they are). `lenient` reads the phrase as players type it (tabs and no-break spaces
        separate words, marks at word edges are dropped). Raises Error with Status.PHRASE for a
        phrase with a character outside the Windows-1251 code page or longer than 64 MiB."""
        handle = self._recognising
        if handle is None:
            raise ValueError("the recogniser is closed")
        try:
            data = phrase.encode()
        except UnicodeEncodeError:
            # A lone surrogate goes to the library, which names what is wrong with the phrase.
            data = phrase.encode("utf-8", "surrogateescape")
        try:
            size = _SIZES[len(data)]
        except IndexError:
            size = ctypes.c_size_t(len(data))
        numbers, numbers_ref, values = _thread_work.buffers
        if scope is None:
            at_hand, at_hand_count = None, _NO_SCOPE
        else:
            listed = sorted(scope)
            if listed and listed[0] < 0:
                raise ValueError(f"no object {listed[0]}")
            at_hand, at_hand_count = (ctypes.c_size_t * len(listed))(*listed), _size(len(listed))
        # One call recognises and writes the numbers; the result stays only when the numbers do
        # not say everything. The ctypes call costs about a third of what the recognition does.
        status = _recognise_numbers(handle, data, size, at_hand, at_hand_count,
                                    _FLAGS[not report, not lenient] if report or lenient else _NO_FLAGS, numbers_ref)
        if status:
            raise Error(Status(status), _take_string(_lib.veltron_phrase_problem(data, len(data))) or
                        Status(status).name)
        result = numbers.result
        if result is None:
            # Recognised: the numbers say everything (outcome, command, verb, template, objects,
            # each object's candidates). Most phrases name one object, of one candidate.
            command, count = values[1], values[4]
            names = self._names
            if count == 1:
                number, candidate_count = values[5], values[6]
                objects, object_names = [number], [names[number]]
                candidates = [[values[7]] if candidate_count == 1 else values[7:7 + candidate_count].tolist()]
            else:
                end = count + 5
                objects = values[5:end].tolist()
                object_names = list(map(names.__getitem__, objects))
                candidates = []
                for _ in objects:
                    start = end + 1
                    end = start + values[end]
                    candidates.append(values[start:end].tolist())
            made = _new_object(Result)
            made.outcome = _RECOGNISED_OUTCOME
            made.command = self._command_names[command]
            made.verb = self._verb_forms[command][values[2]]
            made.template = values[3]
            made.objects = objects
            made.names = object_names
            made.candidates = candidates
            made.failure = None
            made.suggestions = []
            made.report = []
            return made
        try:
            count = numbers.count
            return self._result(result, report, self._all_numbers(result, count) if count > _CAPACITY
                                else values[:count].tolist())
        finally:
            _result_free(result)

    def _result(self, result: int, report: bool, values: list[int]) -> Result:
        """Any result from its numbers and what else the library holds of it."""
        outcome, command, verb, template, end = values[:5]
        end += 5
        objects = values[5:end]
        candidates = []
        for _ in objects:
            start = end + 1
            end = start + values[end]
            candidates.append(values[start:end])
        return Result(_OUTCOMES[outcome], self._command_names[command] if command >= 0 else None,
                      self._verb_forms[command][verb] if verb >= 0 else None, template if template >= 0 else None,
                      objects, list(map(self._names.__getitem__, objects)), candidates,
                      None if outcome == _RECOGNISED else _failure(result, values[end:]),
                      self._suggestions(result, outcome == _UNKNOWN_VERB) if outcome in _SUGGESTING else [],
                      [_lib.veltron_result_report_line(result, i).decode("utf-8")
                       for i in range(_lib.veltron_result_report_line_count(result))] if report else [])

    @staticmethod
    def _all_numbers(result: int, count: int) -> list[int]:
        values = (ctypes.c_longlong * count)()
        _result_numbers(result, values, count)
        return values[:]

    def _suggestions(self, result: int, verbs: bool) -> list[Suggestion]:
        suggestions = []
        for i in range(_lib.veltron_result_suggestion_count(result)):
            text = _lib.veltron_result_suggestion_text(result, i).decode("utf-8")
            if verbs:
                commands = tuple(self._command_names[_lib.veltron_result_suggestion_command(result, i, k)]
                                 for k in range(_lib.veltron_result_suggestion_command_count(result, i)))
                suggestions.append(Suggestion(text, commands=commands))
            else:
                objects = tuple(_lib.veltron_result_suggestion_object(result, i, k)
                                for k in range(_lib.veltron_result_suggestion_object_count(result, i)))
                suggestions.append(Suggestion(text, objects=objects))
        return suggestions
