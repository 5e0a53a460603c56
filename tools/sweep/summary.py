"""The sweep's summary: a row per finished run, the mean and spread of each option set over its
seeds, and the failed runs apart; failed runs and runs not run yet stay out of the first two."""

import csv
import io
import statistics
from dataclasses import dataclass, field
from pathlib import Path

from atomic_file import write_atomically
from run_files import RunFiles

SUMMARY_FILE = "summary.csv"
BY_SET_FILE = "summary_by_set.csv"
FAILED_FILE = "failed.csv"

COUNTERS = ["population", "plants", "animals", "listed", "deaths", "matings", "clonings"]
RUN_COLUMNS = (["set", "seed", "options", "ticks"] + COUNTERS +
               ["first_animal_tick", "extinct", "animals_died_out", "state"])
SPREAD_OF = ["population", "plants", "animals", "deaths", "matings", "clonings", "first_animal_tick"]
BY_SET_COLUMNS = (["set", "options", "runs", "failed", "extinct_runs", "animals_died_out_runs",
                   "runs_with_animals"] +
                  [f"{name}_{measure}" for name in SPREAD_OF for measure in ("mean", "sd", "min", "max")])
FAILED_COLUMNS = ["set", "seed", "options", "exit_status", "message"]


class UnreadableRun(Exception):
    pass


@dataclass
class RunSeries:
    """A finished run's rows over time and its summary row."""
    run: object
    ticks: list = field(default_factory=list)
    population: list = field(default_factory=list)
    animals: list = field(default_factory=list)
    row: dict = field(default_factory=dict)


@dataclass
class Outcome:
    finished: list  # RunSeries
    failed: list    # (run, exit status, message)
    not_run: list   # runs


def read_series(run, path: Path) -> RunSeries:
    """The runner's CSV of a run: counter rows, the last with the state hash."""
    series = RunSeries(run)
    try:
        rows = list(csv.DictReader(io.StringIO(path.read_text(encoding="utf-8"))))
        for row in rows:
            series.ticks.append(int(row["tick"]))
            series.population.append(int(row["population"]))
            series.animals.append(int(row["animals"]))
        final = rows[-1]
        counters = {name: int(final[name]) for name in COUNTERS}
        state = final["state"]
    except (OSError, UnicodeDecodeError, csv.Error, KeyError, ValueError, TypeError, IndexError):
        raise UnreadableRun(f"{path} is not a whole CSV of the headless runner") from None
    if not state:
        raise UnreadableRun(f"{path} ends without the final line")
    first_animal = next((t for t, a in zip(series.ticks, series.animals) if a > 0), None)
    series.row = {
        "set": run.set_name, "seed": run.seed, "options": run.options_text(), "ticks": final["tick"],
        **counters,
        "first_animal_tick": "" if first_animal is None else first_animal,
        "extinct": yes_no(counters["population"] == 0),
        "animals_died_out": yes_no(first_animal is not None and counters["animals"] == 0),
        "state": state,
    }
    return series


def yes_no(value: bool) -> str:
    return "yes" if value else "no"


def gather(folder: Path, runs: list) -> Outcome:
    outcome = Outcome([], [], [])
    for run in runs:
        files = RunFiles(folder, run.id)
        arguments = run.arguments()
        if files.finished_with(arguments):
            try:
                outcome.finished.append(read_series(run, files.csv))
            except UnreadableRun as error:
                outcome.failed.append((run, "", str(error)))
            continue
        failure = files.failure()
        if failure is not None and failure.get("arguments") == arguments:
            outcome.failed.append((run, failure.get("status", ""), failure.get("message", "")))
        else:
            outcome.not_run.append(run)
    return outcome


def number_text(value: float) -> str:
    text = f"{value:.3f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def spread(values: list) -> dict:
    if not values:
        return {"mean": "", "sd": "", "min": "", "max": ""}
    return {"mean": number_text(statistics.fmean(values)),
            "sd": number_text(statistics.stdev(values)) if len(values) > 1 else "",
            "min": min(values), "max": max(values)}


def by_set_rows(outcome: Outcome) -> list:
    rows = []
    for name in dict.fromkeys(s.run.set_name for s in outcome.finished):
        finished = [s.row for s in outcome.finished if s.run.set_name == name]
        row = {"set": name, "options": finished[0]["options"], "runs": len(finished),
               "failed": sum(1 for run, _, _ in outcome.failed if run.set_name == name),
               "extinct_runs": sum(r["extinct"] == "yes" for r in finished),
               "animals_died_out_runs": sum(r["animals_died_out"] == "yes" for r in finished),
               "runs_with_animals": sum(r["first_animal_tick"] != "" for r in finished)}
        for measure in SPREAD_OF:
            values = [r[measure] for r in finished if r[measure] != ""]
            row.update({f"{measure}_{k}": v for k, v in spread(values).items()})
        rows.append(row)
    return rows


def csv_text(columns: list, rows: list) -> str:
    out = io.StringIO()
    writer = csv.DictWriter(out, columns, lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
    return out.getvalue()


def write_summary(folder: Path, outcome: Outcome) -> None:
    write_atomically(folder / SUMMARY_FILE, csv_text(RUN_COLUMNS, [s.row for s in outcome.finished]))
    write_atomically(folder / BY_SET_FILE, csv_text(BY_SET_COLUMNS, by_set_rows(outcome)))
    failed = [{"set": run.set_name, "seed": run.seed, "options": run.options_text(),
               "exit_status": status, "message": message} for run, status, message in outcome.failed]
    write_atomically(folder / FAILED_FILE, csv_text(FAILED_COLUMNS, failed))
