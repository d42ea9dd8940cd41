"""libveltron through ctypes: finding the library and declaring every function that the package
calls, so that no argument is ever passed with ctypes' guessed default conversion."""
from __future__ import annotations

import ctypes
import os
import sys
from typing import Any, Callable

_c_size = ctypes.c_size_t
_c_text = ctypes.c_char_p
# Handles and strings that must be given back (veltron_free_string) stay plain pointers.
_c_pointer = ctypes.c_void_p


class File(ctypes.Structure):
    """veltron_file: a file's name, bytes and size, for veltron_open_memory."""

    _fields_ = [("name", _c_text), ("bytes", _c_pointer), ("size", _c_size)]


_out_pointer = ctypes.POINTER(_c_pointer)

# name: (result type, argument types).
_SIGNATURES: dict[str, tuple[Any, list[Any]]] = {
    "veltron_version": (_c_text, []),
    "veltron_version_number": (ctypes.c_ulong, []),
    "veltron_status_name": (_c_text, [ctypes.c_int]),
    "veltron_open_files": (ctypes.c_int, [ctypes.POINTER(_c_text), _c_size, _c_text, _out_pointer, _out_pointer]),
    "veltron_open_memory": (ctypes.c_int, [ctypes.POINTER(File), _c_size, ctypes.POINTER(File), _out_pointer,
                                           _out_pointer]),
    "veltron_open_paths": (ctypes.c_int, [ctypes.POINTER(_c_text), _c_size, _c_text, ctypes.c_uint, _out_pointer,
                                          _out_pointer]),
    "veltron_open_folder": (ctypes.c_int, [_c_text, _c_text, _out_pointer, _out_pointer]),
    "veltron_prepare": (ctypes.c_int, [_c_pointer]),
    "veltron_close": (None, [_c_pointer]),
    "veltron_command_count": (_c_size, [_c_pointer]),
    "veltron_command_name": (_c_text, [_c_pointer, _c_size]),
    "veltron_command_verb_count": (_c_size, [_c_pointer, _c_size]),
    "veltron_command_template_count": (_c_size, [_c_pointer, _c_size]),
    "veltron_object_count": (_c_size, [_c_pointer]),
    "veltron_command_verb": (_c_text, [_c_pointer, _c_size, _c_size]),
    "veltron_command_template_element_count": (_c_size, [_c_pointer, _c_size, _c_size]),
    "veltron_command_template_element_code": (ctypes.c_int, [_c_pointer, _c_size, _c_size, _c_size]),
    "veltron_command_template_element_param": (_c_text, [_c_pointer, _c_size, _c_size, _c_size]),
    "veltron_command_template_aux": (_c_text, [_c_pointer, _c_size, _c_size]),
    "veltron_object_name": (_c_text, [_c_pointer, _c_size]),
    "veltron_object_form": (_c_text, [_c_pointer, _c_size, _c_size]),
    "veltron_recognise_n": (ctypes.c_int, [_c_pointer, _c_text, _c_size, ctypes.c_uint, _out_pointer]),
    "veltron_recognise_scope": (ctypes.c_int, [_c_pointer, _c_text, _c_size, ctypes.POINTER(_c_size), _c_size,
                                               ctypes.c_uint, _out_pointer]),
    "veltron_phrase_problem": (_c_pointer, [_c_text, _c_size]),
    "veltron_result_report_line_count": (_c_size, [_c_pointer]),
    "veltron_result_report_line": (_c_text, [_c_pointer, _c_size]),
    "veltron_result_suggestion_count": (_c_size, [_c_pointer]),
    "veltron_result_suggestion_text": (_c_text, [_c_pointer, _c_size]),
    "veltron_result_suggestion_object_count": (_c_size, [_c_pointer, _c_size]),
    "veltron_result_suggestion_object": (_c_size, [_c_pointer, _c_size, _c_size]),
    "veltron_result_suggestion_command_count": (_c_size, [_c_pointer, _c_size]),
    "veltron_result_suggestion_command": (_c_size, [_c_pointer, _c_size, _c_size]),
    "veltron_result_numbers": (_c_size, [_c_pointer, ctypes.POINTER(ctypes.c_longlong), _c_size]),
    "veltron_result_failure_reason": (_c_text, [_c_pointer]),
    "veltron_result_failure_word": (_c_text, [_c_pointer]),
    "veltron_result_free": (None, [_c_pointer]),
    "veltron_outcome_name": (_c_text, [ctypes.c_int]),
    "veltron_free_string": (None, [_c_pointer]),
}


def _library_names() -> list[str]:
    if sys.platform == "win32":
        return ["veltron.dll", "libveltron.dll"]
    if sys.platform == "darwin":
        return ["libveltron.1.dylib"]
    return ["libveltron.so.1"]


def load() -> ctypes.CDLL:
    """The library beside the package (as a game ships it next to its own Python), else the one
    the system's loader finds by its versioned name."""
    here = os.path.dirname(os.path.abspath(__file__))
    names = _library_names()
    for name in names:
        beside = os.path.join(here, name)
        if os.path.exists(beside):
            return ctypes.CDLL(beside)
    failures = []
    for name in names:
        try:
            return ctypes.CDLL(name)
        except OSError as failure:
            failures.append(str(failure))
    raise ImportError("libveltron not found beside the package nor by the system: " + "; ".join(failures))


def declare(lib: ctypes.CDLL) -> ctypes.CDLL:
    for name, (restype, argtypes) in _SIGNATURES.items():
        function: Callable[..., Any] = getattr(lib, name)
        function.restype = restype  # type: ignore[attr-defined]
        function.argtypes = argtypes  # type: ignore[attr-defined]
    return lib


lib = declare(load())



class Numbers(ctypes.Structure):
    """veltron_numbers: the room for a result's numbers, and what veltron_recognise_numbers wrote."""

    _fields_ = [("values", ctypes.POINTER(ctypes.c_longlong)), ("capacity", _c_size), ("count", _c_size),
                ("result", _c_pointer)]


# veltron_recognise_numbers (r, phrase, size, scope, scope_count, flags, numbers), called once a
# phrase with arguments that ctypes passes as they are: bytes, None, a c_size_t array, and the
# converted arguments that from_param makes (`argument`), kept and used again. Without argtypes
# ctypes converts nothing; a ctypes instance (c_void_p, c_size_t) would still cost a conversion of
# its own on every call, a kept converted argument none.
recognise_numbers = lib["veltron_recognise_numbers"]
recognise_numbers.restype = ctypes.c_int


def argument(c_type: Any, value: int) -> Any:
    """`value` converted once for a call without argtypes, as a `c_type` parameter."""
    return c_type.from_param(value)


def take_string(pointer: int | None) -> str | None:
    """A char* that the library handed over, decoded and given back."""
    if not pointer:
        return None
    try:
        return ctypes.string_at(pointer).decode("utf-8")
    finally:
        lib.veltron_free_string(pointer)
