"""One run of a sweep, as GNU parallel or a job array task starts it: runs the headless runner
with the run's arguments, keeps its CSV only when the run ended with its final line, and marks
the run done or failed. It tells the sweep what happens in lines that start with EVENT."""

import os
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

from atomic_file import sync_folder
from run_files import RunFiles
from sweep_plan import read_plan

EVENT = "@sweep"
MESSAGE_LIMIT = 300  # characters of the runner's complaint kept in a report


class Stopped(Exception):
    """The worker was asked to stop (Ctrl-C, or GNU parallel ending its jobs)."""


def report(*words) -> None:
    print(EVENT, *words, flush=True)


def run_one(folder: Path, run_id: str) -> int:
    plan = read_plan(folder)
    run = plan.find(run_id)
    if run is None:
        print(f"kestrelle_sweep: the sweep in {folder} has no run {run_id}.", file=sys.stderr)
        return 2
    files = RunFiles(folder, run_id)
    arguments = run.arguments()
    if files.finished_with(arguments):
        report("skipped", run_id)
        return 0
    files.done.unlink(missing_ok=True)
    files.csv.parent.mkdir(parents=True, exist_ok=True)
    host = socket.gethostname()
    partial = files.csv.with_name(f".{files.csv.name}.{host}.{os.getpid()}.part")
    report("start", run_id)
    started = time.monotonic()
    try:
        status = run_runner([plan.headless, *arguments], partial, files.log)
        message = complaint(status, partial, files.log)
    except Stopped:
        partial.unlink(missing_ok=True)
        report("stopped", run_id)
        return 130
    except OSError as error:
        status, message = 127, f"cannot start {plan.headless}: {error.strerror}"
    if message is None:
        os.replace(partial, files.csv)
        sync_folder(files.csv.parent)
        files.mark_done(arguments, time.monotonic() - started, host)
        report("done", run_id)
        return 0
    partial.unlink(missing_ok=True)
    files.mark_failed(arguments, status, message, host)
    report("failed", run_id, status, message)
    return 1


def run_runner(command: list, output: Path, log: Path) -> int:
    """The runner's exit status (negative: the signal that ended it). It runs in a session of
    its own, so that Ctrl-C on the terminal reaches only this worker, which ends the runner:
    a runner stopped early would otherwise write a final line as if it had finished. A signal
    only notes the stop and ends the runner once there is one, so that a signal while the
    runner is being started cannot leave it running on its own."""
    state = {"runner": None, "stopped": False}

    def stop(signum, frame):
        state["stopped"] = True
        if state["runner"] is not None:
            state["runner"].kill()

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop)
    with open(output, "wb") as out, open(log, "wb") as errors:
        state["runner"] = subprocess.Popen(command, stdout=out, stderr=errors, stdin=subprocess.DEVNULL,
                                           start_new_session=True)
        if state["stopped"]:
            state["runner"].kill()
        status = state["runner"].wait()
        if state["stopped"]:
            raise Stopped()
        out.flush()
        os.fsync(out.fileno())
    return status


def complaint(status: int, output: Path, log: Path):
    """What went wrong with a run, in one line; None when it finished."""
    if status < 0:
        return f"ended by signal {-status}"
    if status != 0:
        lines = [l.strip() for l in log.read_text(encoding="utf-8", errors="replace").splitlines() if l.strip()]
        return (lines[0] if lines else "no message")[:MESSAGE_LIMIT]
    rows = output.read_text(encoding="utf-8", errors="replace").splitlines()
    if not rows or not rows[-1].rsplit(",", 1)[-1]:
        return "the output ends without the final line"
    return None
