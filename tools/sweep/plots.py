"""Plots of population over time with gnuplot, a PNG per plot: for each option set its seeds and
their mean, and the option sets' means side by side (population, and animals apart), all on
the same scale so that a glance shows which settings matter."""

import os
import subprocess
from collections import defaultdict
from pathlib import Path

from atomic_file import write_atomically

PLOTS_FOLDER = "plots"
SCRIPT_FILE = "plots.gp"
TERMINAL = "set terminal pngcairo size 960,560 noenhanced"
PARTIAL = ".part"  # gnuplot draws here; a whole picture is renamed into place


class PlotError(Exception):
    pass


def mean_curve(series: list, values_of) -> list:
    """(tick, mean over the runs that reached that tick) in tick order."""
    at = defaultdict(list)
    for s in series:
        for tick, value in zip(s.ticks, values_of(s)):
            at[tick].append(value)
    return [(tick, sum(v) / len(v)) for tick, v in sorted(at.items())]


def data_text(series: list) -> str:
    """Blocks for gnuplot's `index`: one per seed (tick, population, animals), then the means."""
    blocks = []
    for s in series:
        blocks.append(f"# seed {s.run.seed}\n" +
                      "".join(f"{t} {p} {a}\n" for t, p, a in zip(s.ticks, s.population, s.animals)))
    population = mean_curve(series, lambda s: s.population)
    animals = dict(mean_curve(series, lambda s: s.animals))
    blocks.append("# mean over the seeds\n" + "".join(f"{t} {p:.3f} {animals[t]:.3f}\n" for t, p in population))
    return "\n\n".join(blocks)


def script_text(sets: dict, highest: int) -> str:
    lines = [TERMINAL, "set grid", "set key outside right top", "set xlabel 'tick'",
             f"set yrange [0:{max(1, highest) * 1.05:.0f}]"]
    for name, series in sets.items():
        data = f"'set-{name}.dat'"
        curves = [f"{data} index {i} using 1:2 with lines lw 1 title 'seed {s.run.seed}'"
                  for i, s in enumerate(series)]
        curves.append(f"{data} index {len(series)} using 1:2 with lines lw 3 lc rgb 'black' title 'mean'")
        lines += [f"set output 'set-{name}.png{PARTIAL}'", f"set title 'population of {name}, by seed'",
                  "set ylabel 'population'", "plot " + ", \\\n  ".join(curves)]
    for column, what in ((2, "population"), (3, "animals")):
        if what == "animals":
            lines.append("set yrange [0:*]")
        curves = [f"'set-{name}.dat' index {len(series)} using 1:{column} with lines lw 2 title '{name}'"
                  for name, series in sets.items()]
        lines += [f"set output 'sets-{what}.png{PARTIAL}'", f"set title 'mean {what} over the seeds, by option set'",
                  f"set ylabel '{what}'", "plot " + ", \\\n  ".join(curves)]
    return "\n".join(lines + ["unset output"]) + "\n"


def remove_stale_pictures(plots: Path, sets: dict) -> None:
    """A set that has no finished run now (its runs failed, or it left the description) keeps
    no picture from an earlier sweep."""
    current = {f"set-{name}.{kind}" for name in sets for kind in ("png", "dat")}
    if sets:
        current |= {"sets-population.png", "sets-animals.png"}
    for path in [*plots.glob("set-*.png"), *plots.glob("set-*.dat"), *plots.glob("sets-*.png")]:
        if path.name not in current:
            path.unlink()


def draw_plots(folder: Path, finished: list) -> list:
    """Writes the data, the gnuplot script (kept, to adjust the plots by hand) and the PNGs;
    returns the PNGs' paths."""
    sets = defaultdict(list)
    for s in finished:
        sets[s.run.set_name].append(s)
    plots = folder / PLOTS_FOLDER
    if plots.is_dir():
        remove_stale_pictures(plots, sets)
    if not sets:
        return []
    plots.mkdir(exist_ok=True)
    for name, series in sets.items():
        write_atomically(plots / f"set-{name}.dat", data_text(series))
    highest = max(max(s.population, default=0) for s in finished)
    write_atomically(plots / SCRIPT_FILE, script_text(dict(sets), highest))
    try:
        result = subprocess.run(["gnuplot", SCRIPT_FILE], cwd=plots, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
    except FileNotFoundError:
        raise PlotError("gnuplot is not installed (Debian package gnuplot-nox; bash scripts/setup.sh "
                        "installs it), so there are no plots.") from None
    if result.returncode != 0:
        raise PlotError(f"gnuplot failed: {result.stderr.strip()[:300]}")
    pictures = [plots / f"set-{name}.png" for name in sets] + [plots / "sets-population.png",
                                                               plots / "sets-animals.png"]
    for picture in pictures:
        os.replace(picture.with_name(picture.name + PARTIAL), picture)
    return pictures
