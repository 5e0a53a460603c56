"""A Slurm job array script that runs a sweep's runs, one array task per run, with the same
worker as the local sweep, so finished runs are skipped and the summary reads the same files."""

import re
import shlex
from pathlib import Path

from atomic_file import write_atomically

PLAIN_PATH = re.compile(r"[A-Za-z0-9_./+-]+")  # what an #SBATCH line takes without quoting


class UnsafeName(Exception):
    """A name that a script could not hold on one line."""


def check_names(**paths) -> None:
    """Refuses a control character in any name the script holds: a newline would end a line of
    the script there and start another (and end Slurm's reading of the #SBATCH lines)."""
    for what, path in paths.items():
        if any(ord(c) < 32 or ord(c) == 127 for c in str(path)):
            raise UnsafeName(f"the {what} {str(path)!r} has a control character in its name, which a "
                             "Slurm script cannot hold.")


def slurm_script_text(script: Path, folder: Path, description: Path, runs: list) -> str:
    ids = " ".join(shlex.quote(r.id) for r in runs)
    summary = shlex.join([str(script), str(description), "--out", str(folder), "--summarize"])
    lines = [
        "#!/bin/bash",
        f"# The Kestrelle sweep {shlex.quote(str(description))} as a Slurm job array: {len(runs)} independent runs.",
        "# Submit with: sbatch THIS_FILE (add the --partition, --time or --account your cluster asks for).",
        "# The folder must be the same path on every node (a shared file system). Finished runs are",
        "# skipped, so after a failure the same script can be submitted again. A cluster that caps",
        "# the array's size (MaxArraySize) takes it in parts: sbatch --array=0-999 THIS_FILE, and so on.",
        f"# When the array has ended: {summary}",
        "#SBATCH --job-name=kestrelle-sweep",
        f"#SBATCH --array=0-{len(runs) - 1}",
        "#SBATCH --ntasks=1",
        "#SBATCH --cpus-per-task=1",
    ]
    if PLAIN_PATH.fullmatch(str(folder)):
        lines.append(f"#SBATCH --output={folder}/slurm/%A_%a.log")
    lines += [
        "set -euo pipefail",
        f"runs=({ids})",
        f'exec {shlex.quote(str(script))} --run-one {shlex.quote(str(folder))} "${{runs[$SLURM_ARRAY_TASK_ID]}}"',
    ]
    return "\n".join(lines) + "\n"


def write_slurm_script(path: Path, script: Path, folder: Path, description: Path, runs: list) -> None:
    (folder / "slurm").mkdir(exist_ok=True)
    write_atomically(path, slurm_script_text(script, folder, description, runs), mode=0o755)
