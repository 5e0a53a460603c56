"""The files of one run in the sweep's folder: the runner's CSV, its error output, and the
markers that say the run finished (with the arguments it ran with) or failed."""

import json
from pathlib import Path

from atomic_file import write_atomically

RUNS_FOLDER = "runs"


class RunFiles:
    def __init__(self, folder: Path, run_id: str):
        runs = folder / RUNS_FOLDER
        self.csv = runs / f"{run_id}.csv"
        self.log = runs / f"{run_id}.log"  # the runner's error output
        self.done = runs / f"{run_id}.done"
        self.failed = runs / f"{run_id}.failed"

    def finished_with(self, arguments: list) -> bool:
        """True when the run finished with exactly these arguments; a run whose options were
        changed since, or whose CSV is gone, runs again."""
        marker = read_marker(self.done)
        return marker is not None and marker.get("arguments") == arguments and self.csv.is_file()

    def failure(self):
        """The failure marker's contents, or None when the run has not failed."""
        return read_marker(self.failed)

    def mark_done(self, arguments: list, seconds: float, host: str) -> None:
        self.failed.unlink(missing_ok=True)
        write_marker(self.done, {"arguments": arguments, "seconds": round(seconds, 3), "host": host})

    def mark_failed(self, arguments: list, status: int, message: str, host: str) -> None:
        write_marker(self.failed, {"arguments": arguments, "status": status, "message": message, "host": host})


def read_marker(path: Path):
    try:
        content = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    return content if isinstance(content, dict) else None


def write_marker(path: Path, content: dict) -> None:
    write_atomically(path, json.dumps(content) + "\n")
