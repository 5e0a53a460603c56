"""The runs of a sweep as its folder keeps them, so that the workers (here, on other machines
through GNU parallel, or as tasks of a batch scheduler's job array) run the same commands."""

import json
from dataclasses import dataclass
from pathlib import Path

from atomic_file import write_atomically
from sweep_description import Run

PLAN_FILE = "plan.json"


@dataclass
class Plan:
    headless: str  # the runner's path, the same on every machine
    runs: list

    def find(self, run_id: str):
        return next((r for r in self.runs if r.id == run_id), None)


def write_plan(folder: Path, plan: Plan) -> None:
    content = {
        "headless": plan.headless,
        "runs": [{"set": r.set_name, "seed": r.seed, "options": list(r.options)} for r in plan.runs],
    }
    write_atomically(folder / PLAN_FILE, json.dumps(content, indent=1) + "\n")


def read_plan(folder: Path) -> Plan:
    content = json.loads((folder / PLAN_FILE).read_text(encoding="utf-8"))
    runs = [Run(r["set"], int(r["seed"]), tuple(r["options"])) for r in content["runs"]]
    return Plan(content["headless"], runs)
