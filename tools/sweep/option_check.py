"""Shows each option set of a sweep to the runner before any run starts, so that a set it would
refuse stops the sweep at once (naming the line) instead of failing every run of that set. The
runner judges its own options (--check-options), so this list of options cannot drift from its."""

import re
import subprocess

from sweep_description import DescriptionError, Run, arguments_of

OPTION_IN_MESSAGE = re.compile(r"--([a-z0-9-]+)")
PROGRAM_PREFIX = "kestrelle_headless: "


def check_sets(runner, sweep, source: str) -> None:
    for option_set in sweep.sets:
        arguments = Run(option_set.name, sweep.seeds[0], tuple(arguments_of(option_set))).arguments()
        done = subprocess.run([str(runner), "--check-options", *arguments], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace")
        if done.returncode == 0:
            continue
        lines = [l.strip() for l in done.stderr.splitlines() if l.strip()]
        message = lines[0].removeprefix(PROGRAM_PREFIX) if lines else f"exit status {done.returncode}"
        line = line_of(option_set, message)
        where = f"{source} line {line}" if line else source
        name = f" [{option_set.name}]" if option_set.line else ""
        raise DescriptionError(f"{where}: the runner refuses the options of the set{name}: {message}")


def line_of(option_set, message: str) -> int:
    """The line of the first option of the set that the runner's message names; else the set's."""
    for name in OPTION_IN_MESSAGE.findall(message):
        if name in option_set.lines:
            return option_set.lines[name]
    return option_set.line
