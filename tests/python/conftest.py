"""What the module's tests share: the headless runner to compare with and the pinned runs' table.

CTest gives their paths in KESTRELLE_HEADLESS and KESTRELLE_PINNED_RUNS; the module itself is
found through PYTHONPATH.
"""

import os
import subprocess

import pytest


def _required_path(variable):
    path = os.environ.get(variable)
    if not path:
        pytest.fail(f"{variable} is not set: run these tests through CTest")
    return path


@pytest.fixture(scope="session")
def headless():
    """Runs kestrelle_headless with these arguments; returns (exit status, stdout, stderr)."""
    runner = _required_path("KESTRELLE_HEADLESS")

    def run(*arguments):
        done = subprocess.run([runner, "--no-progress", *map(str, arguments)], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, check=False)
        return done.returncode, done.stdout, done.stderr

    return run


@pytest.fixture(scope="session")
def final_state(headless):
    """The state hash the runner's final line ends with, for these arguments."""

    def state(*arguments):
        status, out, err = headless(*arguments, "--every", 0)
        assert status == 0, err
        return out.rstrip("\n").rsplit("state ", 1)[1]

    return state


@pytest.fixture(scope="session")
def runner_error(headless):
    """The sentence the runner prints for these bad arguments, without its name and the hint. Values
    are judged by --check-options; files only by a run, of no ticks."""

    def error(*arguments, files=False):
        status, _, err = headless(*arguments, *(["--ticks", 0] if files else ["--check-options"]))
        assert status == 2, err
        return err.splitlines()[0].removeprefix("kestrelle_headless: ")

    return error


def pinned_runs():
    """The pinned runs' rows: (hash, seed, plants, animals, zoom, pan x, pan y, ticks, name)."""
    rows = []
    with open(_required_path("KESTRELLE_PINNED_RUNS"), encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            state, seed, plants, animals, zoom, pan_x, pan_y, ticks, name = line.split(maxsplit=8)
            rows.append((state, int(seed), int(plants), int(animals), float(zoom), float(pan_x), float(pan_y),
                         int(ticks), name.strip()))
    return rows
