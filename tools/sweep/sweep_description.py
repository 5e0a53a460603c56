"""The sweep description: seeds and named option sets of the headless runner, and the runs
they make (every option set with every seed).

    # comment
    seeds 1-4 7            the seeds of every option set: numbers and ranges
    ticks 3000             any option of the runner, without its dashes, with its value;
    every 100              these lines, before the first set, hold for every set
    set mChkAllowPlagues=on

    [no-plagues]           an option set and its name
    set mChkAllowPlagues=off
    plants 400             a set's option replaces the same option given before the sets;
                           its `set` lines (switches) follow those given before the sets

The options go to the runner as they stand (`plants 400` becomes `--plants 400`), so the runner
judges them: before the first run, each set is shown to the runner, and one it refuses refuses
the sweep, naming the line.
"""

import re
from dataclasses import dataclass, field
from pathlib import Path

MAX_SEEDS = 100_000
MAX_RUNS = 1_000_000
MAX_SEED = 2**64 - 1  # the largest seed the runner takes
DEFAULT_EVERY = "100"  # ticks between two rows of a run's CSV, enough points for the plots

SET_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9_-]{0,63}")
OPTION_NAME = re.compile(r"[a-z][a-z0-9-]*")
# Options the sweep gives itself, or that would change what a run writes.
OWN_OPTIONS = {"seed", "csv", "no-progress", "help", "list-switches", "check-options", "timing"}
REPEATABLE = {"set"}


class DescriptionError(Exception):
    """A one-sentence message naming the file, the line and the problem."""


@dataclass
class OptionSet:
    name: str
    options: list = field(default_factory=list)  # (name, value) in the order given
    line: int = 0  # the line of its [name]; 0 for the options of every set
    lines: dict = field(default_factory=dict)  # the line of each option, by name (a `set` by its first)


@dataclass(frozen=True)
class Run:
    set_name: str
    seed: int
    options: tuple  # the runner's arguments of the option set, without the seed

    @property
    def id(self) -> str:
        """Names the run's files after its parameters."""
        return f"{self.set_name}.seed{self.seed}"

    def options_text(self) -> str:
        """The options as the description gives them, e.g. "plants 400; set mChkAllowPlagues=off"."""
        return "; ".join(f"{name[2:]} {value}" for name, value in zip(self.options[::2], self.options[1::2]))

    def arguments(self) -> list:
        """The runner's whole command line after the program. A `keyframes` folder holds a folder
        per run, named after it: runs side by side must not write one record."""
        words = []
        for name, value in zip(self.options[::2], self.options[1::2]):
            words += [name, str(Path(value) / self.id) if name == "--keyframes" else value]
        return [*words, "--seed", str(self.seed), "--csv", "--no-progress"]


@dataclass
class Sweep:
    seeds: list
    sets: list

    def runs(self) -> list:
        return [Run(s.name, seed, tuple(arguments_of(s))) for s in self.sets for seed in self.seeds]


def arguments_of(option_set: OptionSet) -> list:
    arguments = []
    for name, value in option_set.options:
        arguments += [f"--{name}", value]
    return arguments


def read_description(path: Path) -> Sweep:
    try:
        data = path.read_bytes()
    except OSError as error:
        raise DescriptionError(f"cannot read the sweep description {path}: {error.strerror}.") from None
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError:
        raise DescriptionError(f"{path} is not UTF-8 text.") from None
    return parse_description(text, str(path))


def parse_description(text: str, source: str) -> Sweep:
    seeds = None
    common = OptionSet("")
    sets = []
    current = common
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.strip()
        where = f"{source} line {number}"
        if not line or line.startswith("#"):
            continue
        if any((ord(c) < 32 and c != "\t") or ord(c) == 127 for c in line):
            raise DescriptionError(f"{where}: control characters are not allowed.")
        if line.startswith("["):
            current = OptionSet(read_set_name(line, where, sets), line=number)
            sets.append(current)
            continue
        name, value = (line.split(None, 1) + [""])[:2]
        value = value.strip()
        if name == "seeds":
            if current is not common:
                raise DescriptionError(f"{where}: seeds hold for every set, so give them before the first [set].")
            if seeds is not None:
                raise DescriptionError(f"{where}: the seeds are given twice.")
            seeds = read_seeds(value, where)
            continue
        check_option(name, value, current, where)
        current.options.append((name, value))
        current.lines.setdefault(name, number)
    if seeds is None:
        raise DescriptionError(f"{source} gives no seeds (a line such as: seeds 1-4).")
    if not sets:
        sets = [OptionSet("default")]
    if len(sets) * len(seeds) > MAX_RUNS:
        raise DescriptionError(f"{source} makes {len(sets) * len(seeds)} runs; a sweep takes at most {MAX_RUNS}.")
    return Sweep(seeds, [merged(common, s) for s in sets])


def read_set_name(line: str, where: str, sets: list) -> str:
    if not line.endswith("]"):
        raise DescriptionError(f"{where}: an option set's name stands alone in brackets, as [name].")
    name = line[1:-1].strip()
    if not SET_NAME.fullmatch(name):
        raise DescriptionError(
            f"{where}: the set name {name!r} must be 1 to 64 letters, digits, '-' or '_', starting with a letter or digit.")
    if any(s.name == name for s in sets):
        raise DescriptionError(f"{where}: the set [{name}] is given twice.")
    return name


def read_seeds(value: str, where: str) -> list:
    seeds = []
    for item in value.replace(",", " ").split():
        low, dash, high = item.partition("-")
        if not low.isdigit() or (dash and not high.isdigit()):
            raise DescriptionError(f"{where}: {item!r} is not a seed or a range of seeds such as 1-4.")
        first, last = int(low), int(high) if dash else int(low)
        if last < first:
            raise DescriptionError(f"{where}: the range {item} runs backwards.")
        if last > MAX_SEED:
            raise DescriptionError(f"{where}: seeds go up to {MAX_SEED}.")
        if len(seeds) + (last - first + 1) > MAX_SEEDS:
            raise DescriptionError(f"{where}: a sweep takes at most {MAX_SEEDS} seeds.")
        seeds += range(first, last + 1)
    if not seeds:
        raise DescriptionError(f"{where}: seeds needs at least one seed.")
    seen = set()
    for seed in seeds:
        if seed in seen:
            raise DescriptionError(f"{where}: the seed {seed} is given twice.")
        seen.add(seed)
    return seeds


def check_option(name: str, value: str, current: OptionSet, where: str) -> None:
    if not OPTION_NAME.fullmatch(name):
        raise DescriptionError(f"{where}: {name!r} is not an option name (lowercase, as the runner's without dashes).")
    if name in OWN_OPTIONS:
        raise DescriptionError(f"{where}: {name} is not for a sweep description (the sweep sets it itself or it changes the run's output).")
    if not value:
        raise DescriptionError(f"{where}: {name} needs a value.")
    if name not in REPEATABLE and any(n == name for n, _ in current.options):
        raise DescriptionError(f"{where}: {name} is given twice in the same place.")


def merged(common: OptionSet, option_set: OptionSet) -> OptionSet:
    """The options of every set that the set does not replace, then the set's own."""
    own = {n for n, _ in option_set.options if n not in REPEATABLE}
    options = [(n, v) for n, v in common.options if n not in own]
    if not any(n == "every" for n, _ in options + option_set.options):
        options.append(("every", DEFAULT_EVERY))
    lines = {n: line for n, line in common.lines.items() if n not in own} | option_set.lines
    return OptionSet(option_set.name, options + option_set.options, option_set.line, lines)
