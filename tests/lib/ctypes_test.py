#!/usr/bin/env python3
"""Loads libveltron through ctypes, as a Python program would: the version, a command set opened
from paths and from memory, a result read through its accessors, the statuses of a missing file
and a refused phrase, and the JSON result of the first releases.

Usage: ctypes_test.py LIBRARY EXAMPLES_DIR
"""
import ctypes
import json
import os
import sys

VELTRON_OK, VELTRON_ERROR_FILE, VELTRON_ERROR_PHRASE = 0, 3, 5
VELTRON_RECOGNISED = 0


class VeltronFile(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("bytes", ctypes.c_void_p), ("size", ctypes.c_size_t)]


def declare(lib):
    recogniser_p, result_p = ctypes.c_void_p, ctypes.c_void_p
    # A char* result kept as a plain pointer, so that it can be given back to veltron_free_string.
    signatures = {
        "veltron_version": (ctypes.c_char_p, []),
        "veltron_open_files": (ctypes.c_int, [ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t, ctypes.c_char_p,
                                              ctypes.POINTER(recogniser_p), ctypes.POINTER(ctypes.c_void_p)]),
        "veltron_open_memory": (ctypes.c_int, [ctypes.POINTER(VeltronFile), ctypes.c_size_t,
                                               ctypes.POINTER(VeltronFile), ctypes.POINTER(recogniser_p),
                                               ctypes.POINTER(ctypes.c_void_p)]),
        "veltron_command_count": (ctypes.c_size_t, [recogniser_p]),
        "veltron_command_name": (ctypes.c_char_p, [recogniser_p, ctypes.c_size_t]),
        "veltron_recognise": (ctypes.c_int, [recogniser_p, ctypes.c_char_p, ctypes.c_uint, ctypes.POINTER(result_p)]),
        "veltron_result_outcome": (ctypes.c_int, [result_p]),
        "veltron_result_command": (ctypes.c_long, [result_p]),
        "veltron_result_verb": (ctypes.c_char_p, [result_p]),
        "veltron_result_template": (ctypes.c_long, [result_p]),
        "veltron_result_object_count": (ctypes.c_size_t, [result_p]),
        "veltron_result_object": (ctypes.c_size_t, [result_p, ctypes.c_size_t]),
        "veltron_result_object_name": (ctypes.c_char_p, [result_p, ctypes.c_size_t]),
        "veltron_result_free": (None, [result_p]),
        "veltron_outcome_name": (ctypes.c_char_p, [ctypes.c_int]),
        "veltron_open": (recogniser_p, [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]),
        "veltron_recognise_json": (ctypes.c_void_p, [recogniser_p, ctypes.c_char_p]),
        "veltron_free_string": (None, [ctypes.c_void_p]),
        "veltron_close": (None, [recogniser_p]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype, function.argtypes = restype, argtypes


def main() -> int:
    library, examples = sys.argv[1], sys.argv[2]
    lib = ctypes.CDLL(library)
    declare(lib)
    problems = []

    def expect(condition, what):
        if not condition:
            problems.append(what)

    def take_string(pointer):
        try:
            return ctypes.string_at(pointer).decode("utf-8") if pointer else None
        finally:
            lib.veltron_free_string(pointer)

    def recognise(recogniser, phrase):
        result = ctypes.c_void_p()
        status = lib.veltron_recognise(recogniser, phrase.encode("utf-8"), 0, ctypes.byref(result))
        if status != VELTRON_OK:
            return status, None
        try:
            count = lib.veltron_result_object_count(result)
            return status, {
                "outcome": lib.veltron_outcome_name(lib.veltron_result_outcome(result)).decode(),
                "command": lib.veltron_result_command(result),
                "verb": (lib.veltron_result_verb(result) or b"").decode("utf-8"),
                "template": lib.veltron_result_template(result),
                "objects": [lib.veltron_result_object(result, i) for i in range(count)],
                "names": [lib.veltron_result_object_name(result, i).decode("utf-8") for i in range(count)],
            }
        finally:
            lib.veltron_result_free(result)

    expect(lib.veltron_version() == b"1.1.0", f"version {lib.veltron_version()}")

    templates = os.path.join(examples, "..", "tests", "support", "veltron.tem").encode()
    dictionary = os.path.join(examples, "veltron.dic").encode()
    recogniser, error = ctypes.c_void_p(), ctypes.c_void_p()
    missing = (ctypes.c_char_p * 1)(b"/nonexistent/veltron.tem")
    status = lib.veltron_open_files(missing, 1, None, ctypes.byref(recogniser), ctypes.byref(error))
    message = take_string(error)
    expect(status == VELTRON_ERROR_FILE and not recogniser and "/nonexistent/veltron.tem" in message,
           f"a missing file: {status}, {message!r}")

    paths = (ctypes.c_char_p * 2)(templates, templates)
    status = lib.veltron_open_files(paths, 2, dictionary, ctypes.byref(recogniser), None)
    if status != VELTRON_OK:
        print(f"cannot open the examples: {status}")
        return 1
    try:
        expect(lib.veltron_command_count(recogniser) == 2, "two commands")
        expect(lib.veltron_command_name(recogniser, 0) == b"veltron", "the command's name")
        status, result = recognise(recogniser, "взять книгу со стола")
        expected = {"outcome": "recognised", "command": 0, "verb": "взять", "template": 2, "objects": [3, 4],
                    "names": ["книга", "стол"]}
        expect(status == VELTRON_OK and result == expected, f"expected {expected}, got {status}, {result}")
        status, result = recognise(recogniser, "взять 中")
        expect(status == VELTRON_ERROR_PHRASE and result is None, f"a phrase outside the code page: {status}")
    finally:
        lib.veltron_close(recogniser)

    # From memory: Python's bytes objects go away right after the open.
    with open(templates, "rb") as file:
        template_bytes = file.read()
    with open(dictionary, "rb") as file:
        dictionary_bytes = file.read()
    files = (VeltronFile * 1)(VeltronFile("взять".encode(), ctypes.cast(ctypes.c_char_p(template_bytes), ctypes.c_void_p),
                                          len(template_bytes)))
    dic = VeltronFile(b"game.dic", ctypes.cast(ctypes.c_char_p(dictionary_bytes), ctypes.c_void_p), len(dictionary_bytes))
    status = lib.veltron_open_memory(files, 1, ctypes.byref(dic), ctypes.byref(recogniser), None)
    del files, dic, template_bytes, dictionary_bytes
    expect(status == VELTRON_OK, f"open from memory: {status}")
    if status == VELTRON_OK:
        expect(lib.veltron_command_name(recogniser, 0).decode("utf-8") == "взять", "a command named as given")
        status, result = recognise(recogniser, "открыть старый сундук")
        expect(result is not None and result["names"] == ["старый сундук"], f"from memory: {result}")
        lib.veltron_close(recogniser)

    # The JSON result of the first releases.
    recogniser = lib.veltron_open(templates, dictionary, None)
    try:
        result = json.loads(take_string(lib.veltron_recognise_json(recogniser, "взять книгу со стола".encode())))
        null_result = json.loads(take_string(lib.veltron_recognise_json(recogniser, None)))
    finally:
        lib.veltron_close(recogniser)
    expected = {"outcome": "recognised", "template": 2, "objects": [3, 4], "parameters": [3, 3, 3, 4],
                "command": "veltron", "verb": "взять", "names": ["книга", "стол"]}
    got = {key: result.get(key) for key in expected}
    expect(got == expected and result.get("report", [])[-6] == "Анализ завершён", f"expected {expected}, got {result}")
    expect(null_result.get("outcome") == "error", f"a NULL phrase gave {null_result}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
