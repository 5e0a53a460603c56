"""Runs a sweep's pending runs through GNU parallel, here or on the machines of an ssh login
file, and follows the workers' reports to show the progress."""

import queue
import shlex
import signal
import subprocess
import threading
from pathlib import Path

from atomic_file import write_atomically
from progress import Progress
from run_one import EVENT

PENDING_FILE = "pending.txt"


class ParallelMissing(Exception):
    pass


def parallel_command(folder: Path, script: Path, jobs, sshloginfile) -> list:
    command = ["parallel", "--will-cite", "--line-buffer", "--arg-file", str(folder / PENDING_FILE)]
    if jobs is not None:
        command += ["--jobs", str(jobs)]
    if sshloginfile is not None:
        command += ["--sshloginfile", str(sshloginfile)]
    # One shell command; parallel quotes each run id it puts in place of {}.
    return command + [shlex.join([str(script), "--run-one", str(folder)]) + " {}"]


def run_through_parallel(folder: Path, script: Path, runs: list, progress: Progress,
                         jobs=None, sshloginfile=None) -> None:
    write_atomically(folder / PENDING_FILE, "".join(f"{r.id}\n" for r in runs))
    by_id = {r.id: r for r in runs}
    try:
        workers = subprocess.Popen(parallel_command(folder, script, jobs, sshloginfile),
                                   stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True,
                                   errors="replace")
    except FileNotFoundError:
        raise ParallelMissing("GNU parallel is not installed (Debian package parallel; "
                              "bash scripts/setup.sh installs it).") from None
    lines = queue.Queue()
    threading.Thread(target=pass_lines, args=(workers.stdout, lines), daemon=True).start()
    try:
        for line in lines_until_end(workers, lines, progress):
            follow(line.rstrip("\n"), by_id, progress)
    finally:
        # Stopped early: SIGINT has GNU parallel end its running jobs (SIGTERM would wait for them).
        if workers.poll() is None:
            workers.send_signal(signal.SIGINT)
        workers.wait()


def lines_until_end(workers, lines: queue.Queue, progress: Progress):
    """The workers' lines until GNU parallel has ended. A job's stray child may keep the pipe
    open after that, so the end is parallel's exit, not the end of the pipe."""
    while True:
        try:
            line = lines.get(timeout=0.5)
        except queue.Empty:
            if workers.poll() is not None:
                return
            progress.show(now_and_then=True)
            continue
        if line is None:
            return
        yield line


def pass_lines(stream, lines: queue.Queue) -> None:
    """Hands the workers' lines over as they come, then None; the caller waits with a timeout
    so that the time left moves on between reports."""
    for line in stream:
        lines.put(line)
    lines.put(None)


def follow(line: str, by_id: dict, progress: Progress) -> None:
    words = line.split(" ", 4)
    if words[0] != EVENT or len(words) < 3 or words[2] not in by_id:
        progress.note(line)
        return
    event, run = words[1], by_id[words[2]]
    if event == "start":
        progress.run_started()
    elif event in ("done", "skipped"):
        if event == "skipped":
            progress.run_started()
        progress.run_ended(True)
    elif event == "failed":
        progress.run_ended(False)
        status, message = (words[3:] + ["", ""])[:2]
        progress.note(failure_text(run, status, message))
    elif event == "stopped":
        progress.run_ended(False)
        progress.note(f"stopped: {run.id}")


def failure_text(run, status, message: str) -> str:
    return (f"failed: {run.id} (set {run.set_name}, seed {run.seed}, options: {run.options_text()}): "
            f"exit status {status}: {message}")
