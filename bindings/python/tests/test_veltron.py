"""The package against veltron-cli on the examples: the same results for the same phrases, the
vocabulary read back as `export` writes it, and every refusal as an Error with its status."""
from __future__ import annotations

import dataclasses
import json
import threading
from pathlib import Path
from typing import Any, Callable

import pytest

import veltron

# Every outcome that the examples can give, through each command and template.
PHRASES = [
    "взять книгу со стола",
    "Открыть  старый сундук ",
    "отопри старый сундук ключом",
    "возьми синий мяч",
    "положи книгу на стол",
    "открой сундук отмычкой",
    "открыть старый сундук старым ключом",
    "взять меч",
    "взять",
    "открыть сундук ключом ключом",
    "съесть книгу",
    "возми книгу",
    "взять кнгу",
    "взять книгу со стала",
    "",
    "   ",
]


@pytest.fixture(scope="module")
def game(examples: Path) -> veltron.Recogniser:
    with veltron.open(folder=examples, dictionary=examples / "veltron.dic") as recogniser:
        yield recogniser


def vars_of(failure: veltron.Failure) -> dict[str, Any]:
    return {key: getattr(failure, key) for key in ("reason", "word", "position", "template", "element", "objects")}


def as_cli_json(result: veltron.Result) -> dict[str, Any]:
    return {"outcome": result.outcome.value, "command": result.command, "verb": result.verb,
            "template": result.template, "objects": result.objects, "names": result.names,
            "candidates": result.candidates, "failure": None if result.failure is None else vars_of(result.failure),
            "suggestions": [{"text": s.text, "objects": list(s.objects), "commands": list(s.commands)}
                            for s in result.suggestions]}


def the_same_fields(expected: dict[str, Any]) -> dict[str, Any]:
    """The fields of the command line's result that a Result holds, a verb's suggestion with no
    objects and a word's with no commands."""
    fields = {key: expected[key] for key in ("outcome", "command", "verb", "template", "objects", "names",
                                             "candidates", "failure")}
    fields["suggestions"] = [{"text": s["text"], "objects": s.get("objects", []), "commands": s.get("commands", [])}
                             for s in expected["suggestions"]]
    return fields


@pytest.mark.parametrize("phrase", PHRASES)
def test_results_are_those_of_the_command_line(game: veltron.Recogniser, cli_check: Callable[[str], dict[str, Any]],
                                               phrase: str) -> None:
    expected = cli_check(phrase)
    result = game.recognise(phrase, report=True)
    assert as_cli_json(result) == the_same_fields(expected)
    assert result.report == expected["report"]
    assert game.recognise(phrase).report == []


@pytest.mark.parametrize("phrase, scope, listed", [
    ("взять книгу со стола", [3, 4], "3,4"),
    ("взять книгу со стола", [4, 3, 3], "3,4"),
    ("взять книгу со стола", [3], "3"),
    ("возьми синий мяч", [], ""),
    ("открой сундук отмычкой", range(0, 6), "0-5"),
    ("открыть старый сундук", [1, 99], "1,99"),
    ("открыть старый сундук", range(300), "0-299"),
])
def test_a_scope_leaves_only_those_objects(game: veltron.Recogniser, cli_check: Callable[..., dict[str, Any]],
                                           phrase: str, scope, listed: str) -> None:
    result = as_cli_json(game.recognise(phrase, scope))
    assert result == the_same_fields(cli_check(phrase, listed or "99"))


@pytest.mark.parametrize("lenient", [False, True])
def test_a_lenient_reading_is_the_command_line_s(game: veltron.Recogniser, cli: Callable[..., str], examples: Path,
                                                 lenient: bool) -> None:
    phrase = "Взять\t«книгу» со стола!"
    expected = json.loads(cli("check", "--json", *(["--lenient"] if lenient else []), "--templates", str(examples),
                              "--dictionary", str(examples / "veltron.dic"), phrase))
    assert as_cli_json(game.recognise(phrase, lenient=lenient)) == the_same_fields(expected)


def test_a_prepared_vocabulary_recognises_alike(examples: Path, game: veltron.Recogniser) -> None:
    for arguments in ({"folder": examples}, {"templates": [examples]}):
        with veltron.open(**arguments, dictionary=examples / "veltron.dic", prepare=True) as prepared:
            assert [prepared.recognise(phrase) for phrase in PHRASES] == [game.recognise(phrase) for phrase in PHRASES]


@pytest.fixture(scope="module")
def two_chests(tmp_path_factory: pytest.TempPathFactory, cli: Callable[..., str], examples: Path) -> Path:
    """The examples' dictionary with a second chest, "новый сундук": "сундук" names two objects."""
    objects = json.loads(cli("export", "--dictionary", str(examples / "veltron.dic")))
    chest = next(item for item in objects["objects"] if item["main"][0] == "сундук")
    objects["objects"].append({"prefix": ["нов"] + chest["prefix"][1:], "main": chest["main"]})
    folder = tmp_path_factory.mktemp("two-chests")
    (folder / "objects.json").write_text(json.dumps(objects, ensure_ascii=False), encoding="utf-8")
    cli("import", "--dictionary", str(folder / "objects.json"), "-o", str(folder / "objects.dic"))
    return folder / "objects.dic"


# Recognised phrases of one and of several objects, and of one object with two candidates, beside
# one phrase of each other outcome; spaces at the end make a phrase of over 255 bytes.
READ_ALIKE = ["возьми синий мяч", "взять книгу со стола", "открыть сундук", "открыть сундук ключом",
              "взять книгу" + " " * 300, "съесть книгу", "взять кнгу", "открыть сундук ключом ключом"]


@pytest.mark.parametrize("phrase", READ_ALIKE)
def test_a_result_reads_alike_from_its_numbers_and_from_the_whole_result(
        examples: Path, two_chests: Path, cli: Callable[..., str], phrase: str) -> None:
    """A recognised phrase without its report is read from the numbers alone, with its report from
    the whole result: the two give the same fields, which are those of the command line."""
    with veltron.open(folder=examples, dictionary=two_chests) as r:
        alone, whole = r.recognise(phrase), r.recognise(phrase, report=True)
    expected = json.loads(cli("check", "--json", "--templates", str(examples), "--dictionary", str(two_chests),
                              phrase))
    assert as_cli_json(alone) == as_cli_json(whole) == the_same_fields(expected)
    assert (type(alone), alone.report, whole.report) == (veltron.Result, [], expected["report"])
    assert alone == dataclasses.replace(whole, report=[])


def test_a_scope_holds_no_negative_number(game: veltron.Recogniser) -> None:
    with pytest.raises(ValueError):
        game.recognise("взять книгу", [-1, 3])


def test_an_outcome_is_its_json_name(game: veltron.Recogniser) -> None:
    result = game.recognise("взять книгу со стола")
    assert result.outcome is veltron.Outcome.RECOGNISED and result.outcome == "recognised"


def test_a_suggestion_names_the_commands_or_objects_that_hold_it(game: veltron.Recogniser) -> None:
    assert game.recognise("возми книгу").suggestions == [veltron.Suggestion("возьми", commands=("взять",))]
    assert game.recognise("взять книгу").suggestions == []


def test_templates_given_one_by_one_are_commands_in_that_order(examples: Path) -> None:
    with veltron.open([examples / "положить.tem", examples / "взять.tem"], dictionary=examples / "veltron.dic") as r:
        assert [command.name for command in r.commands] == ["положить", "взять"]
        assert r.recognise("взять книгу со стола").command == "взять"
    with veltron.open(str(examples / "взять.tem")) as r:
        assert r.object_count == 0
        assert r.recognise("взять книгу").outcome == veltron.Outcome.UNKNOWN_WORD


def test_the_vocabulary_reads_back_as_export_writes_it(game: veltron.Recogniser, cli: Callable[..., str],
                                                       examples: Path) -> None:
    names = sorted(path.name for path in examples.glob("*.tem"))
    assert [command.name for command in game.commands] == [name.removesuffix(".tem") for name in names]
    for command, name in zip(game.commands, names):
        exported = json.loads(cli("export", "--templates", str(examples / name)))
        assert list(command.verbs) == exported["verbs"]
        assert [{"elements": [{"code": e.code, "param": e.param} for e in t.elements], "auxText": t.aux}
                for t in command.templates] == exported["templates"]
        assert [[e.is_object for e in t.elements] for t in command.templates] == \
            [[e["code"] == 0 for e in t["elements"]] for t in exported["templates"]]


def test_objects_read_back_in_every_case(game: veltron.Recogniser, cli: Callable[..., str], examples: Path) -> None:
    objects = json.loads(cli("export", "--dictionary", str(examples / "veltron.dic")))["objects"]
    assert game.object_count == len(objects)

    def word(parts: list[str], case: int) -> str:
        return parts[0] + parts[case + 1] if parts[0] else ""

    for number, item in enumerate(objects):
        forms = [" ".join(w for w in (word(item["prefix"], case), word(item["main"], case)) if w)
                 for case in range(6)]
        assert [game.object_form(number, case) for case in range(6)] == forms
        assert game.object_name(number) == forms[0]
    assert game.object_form(1, "ВП") == game.object_form(1, 3) == "старый сундук"


@pytest.mark.parametrize("call", [
    lambda r: r.object_name(r.object_count),
    lambda r: r.object_name(-1),
    lambda r: r.object_form(0, 6),
    lambda r: r.object_form(0, "ЗП"),
])
def test_a_number_beyond_the_vocabulary_is_an_index_error(game: veltron.Recogniser, call) -> None:
    with pytest.raises(IndexError):
        call(game)


def test_from_memory_a_command_is_named_as_given(examples: Path) -> None:
    files = {"брать": (examples / "взять.tem").read_bytes()}
    with veltron.open_memory(files, (examples / "veltron.dic").read_bytes()) as r:
        result = r.recognise("возьми синий мяч")
        assert (result.command, result.objects, result.names) == ("брать", [2], ["синий мяч"])


@pytest.mark.parametrize("open_it, status, named", [
    (lambda d: veltron.open(d / "нет.tem"), veltron.Status.FILE, "нет.tem"),
    (lambda d: veltron.open(folder=d / "нет"), veltron.Status.FILE, "нет"),
    (lambda d: veltron.open(d / "broken.tem"), veltron.Status.DAMAGED, "broken"),
    (lambda d: veltron.open(d / "empty", ), veltron.Status.FILE, "empty"),
    (lambda d: veltron.open_memory({"x": b"\x01garbage"}), veltron.Status.DAMAGED, "x"),
])
def test_a_refused_open_raises_its_status_and_names_the_file(tmp_path: Path, open_it, status: veltron.Status,
                                                             named: str) -> None:
    (tmp_path / "broken.tem").write_bytes(b"\x05not a template file")
    (tmp_path / "empty").mkdir()
    with pytest.raises(veltron.Error) as raised:
        open_it(tmp_path)
    assert raised.value.status == status
    assert named in raised.value.message and str(raised.value) == raised.value.message


@pytest.mark.parametrize("arguments", [{}, {"templates": "a.tem", "folder": "b"}])
def test_open_takes_templates_or_a_folder(arguments: dict[str, str]) -> None:
    with pytest.raises(TypeError):
        veltron.open(**arguments)


@pytest.mark.parametrize("phrase, says", [("взять 中", "U+4E2D"), ("взять \udcff", "UTF-8")])
def test_a_refused_phrase_raises_the_phrase_status(game: veltron.Recogniser, phrase: str, says: str) -> None:
    with pytest.raises(veltron.Error) as raised:
        game.recognise(phrase)
    assert raised.value.status == veltron.Status.PHRASE and says in raised.value.message


def test_a_closed_recogniser_is_refused(examples: Path) -> None:
    r = veltron.open(examples / "взять.tem")
    r.close()
    r.close()
    with pytest.raises(ValueError):
        r.recognise("взять")


def test_a_result_reads_the_same_after_its_recogniser_closed(examples: Path) -> None:
    with veltron.open(folder=examples, dictionary=examples / "veltron.dic") as r:
        results = [r.recognise(phrase) for phrase in PHRASES]
        expected = [as_cli_json(r.recognise(phrase)) for phrase in PHRASES]
    assert [as_cli_json(result) for result in results] == expected


def test_threads_share_one_recogniser(game: veltron.Recogniser) -> None:
    expected = {phrase: game.recognise(phrase) for phrase in PHRASES}
    differences: list[str] = []

    def work() -> None:
        for _ in range(200):
            for phrase, result in expected.items():
                if game.recognise(phrase) != result:
                    differences.append(phrase)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert differences == []


def test_the_version_is_the_library_s() -> None:
    assert veltron.version().startswith("1.")
