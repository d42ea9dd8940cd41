"""The examples' vocabulary and what veltron-cli makes of it, the reference that the package's
results are compared with. VELTRON_CLI names the program, VELTRON_EXAMPLES the examples folder."""
from __future__ import annotations

import json
import os
import subprocess
from pathlib import Path
from typing import Any, Callable

import pytest


@pytest.fixture(scope="session")
def examples() -> Path:
    return Path(os.environ["VELTRON_EXAMPLES"])


@pytest.fixture(scope="session")
def cli() -> Callable[..., str]:
    program = os.environ["VELTRON_CLI"]

    def run(*arguments: str, check: bool = True) -> str:
        done = subprocess.run([program, *arguments], capture_output=True, text=True, encoding="utf-8")
        if check and done.returncode not in (0, 1):
            raise AssertionError(f"veltron-cli {' '.join(arguments)}: {done.stderr}")
        return done.stdout

    return run


@pytest.fixture(scope="session")
def cli_check(cli: Callable[..., str], examples: Path) -> Callable[..., dict[str, Any]]:
    """`check --json` of one phrase alone on the examples' folder and dictionary, with the
    objects at hand when a scope ("0,3,7-9") is given."""

    def check(phrase: str, scope: str | None = None) -> dict[str, Any]:
        at_hand = [] if scope is None else ["--scope", scope]
        return json.loads(cli("check", "--json", "--templates", str(examples), "--dictionary",
                              str(examples / "veltron.dic"), *at_hand, phrase))

    return check
