#!/usr/bin/env python3
"""Loads libveltron through ctypes, as a Python program would, and recognises one phrase.

Usage: ctypes_test.py LIBRARY EXAMPLES_DIR
"""
import ctypes
import json
import os
import sys


def main() -> int:
    library, examples = sys.argv[1], sys.argv[2]
    lib = ctypes.CDLL(library)
    lib.veltron_open.restype = ctypes.c_void_p
    lib.veltron_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
    # A char* result kept as a plain pointer, so that it can be given back to veltron_free_string.
    lib.veltron_recognise_json.restype = ctypes.c_void_p
    lib.veltron_recognise_json.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.veltron_free_string.argtypes = [ctypes.c_void_p]
    lib.veltron_close.argtypes = [ctypes.c_void_p]

    def recognise(recogniser, phrase):
        pointer = lib.veltron_recognise_json(recogniser, phrase.encode("utf-8"))
        try:
            return json.loads(ctypes.string_at(pointer).decode("utf-8"))
        finally:
            lib.veltron_free_string(pointer)

    error = ctypes.c_void_p()
    missing = lib.veltron_open(b"/nonexistent/veltron.tem", None, ctypes.byref(error))
    message = ctypes.string_at(error).decode("utf-8")
    lib.veltron_free_string(error)
    if missing is not None or "Cannot open file /nonexistent/veltron.tem" not in message:
        print(f"a missing file: {missing}, {message!r}")
        return 1

    recogniser = lib.veltron_open(os.path.join(examples, "veltron.tem").encode(),
                                  os.path.join(examples, "veltron.dic").encode(), None)
    if not recogniser:
        print("cannot open the examples")
        return 1
    try:
        result = recognise(recogniser, "взять книгу со стола")
        null_phrase = lib.veltron_recognise_json(recogniser, None)
        null_result = json.loads(ctypes.string_at(null_phrase).decode("utf-8"))
        lib.veltron_free_string(null_phrase)
    finally:
        lib.veltron_close(recogniser)
    expected = {"outcome": "recognised", "template": 2, "objects": [3, 4], "parameters": [3, 3, 3, 4]}
    got = {key: result.get(key) for key in expected}
    if got != expected or result.get("report", [])[-6] != "Анализ завершён":
        print(f"expected {expected}, got {result}")
        return 1
    if null_result.get("outcome") != "error":
        print(f"a NULL phrase gave {null_result}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
