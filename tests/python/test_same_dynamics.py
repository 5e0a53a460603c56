"""A world run from Python ends in the state the headless runner ends in with the same options."""

import pytest

import kestrelle
from conftest import pinned_runs


@pytest.mark.parametrize("run", pinned_runs(), ids=lambda run: run[-1])
def test_pinned_runs_end_in_the_runners_state(run, final_state):
    state, seed, plants, animals, zoom, pan_x, pan_y, ticks, _ = run
    world = kestrelle.World(seed=seed, plants=plants, animals=animals, zoom=zoom, pan=(pan_x, pan_y))
    assert world.run(ticks).state_hash() == state
    assert world.tick == ticks
    assert final_state("--seed", seed, "--plants", plants, "--animals", animals, "--zoom", zoom, "--pan-x", pan_x,
                       "--pan-y", pan_y, "--ticks", ticks) == state



@pytest.mark.parametrize("keywords, arguments", [
    ({}, []),
    ({"seed": 12, "start_time": 86399.5, "switches": {"mChkAllowPlagues": False, "Quick-start evolution": "off"}},
     ["--seed", 12, "--start-time", 86399.5, "--set", "mChkAllowPlagues=off", "--set", "Quick-start evolution=off"]),
])
def test_options_start_the_runners_world(keywords, arguments, final_state):
    world = kestrelle.World(**keywords).run(150)
    assert world.state_hash() == final_state(*arguments, "--ticks", 150)


def test_world_files_pass_between_the_runner_and_python(tmp_path, headless, final_state):
    start = ["--seed", 4, "--plants", 100, "--animals", 20]
    unbroken = final_state(*start, "--ticks", 500)
    from_runner = tmp_path / "from_runner.kestrelle"
    status, _, err = headless(*start, "--ticks", 200, "--every", 0, "--save", from_runner)
    assert status == 0, err
    assert kestrelle.World.load(str(from_runner)).run(300).state_hash() == unbroken
    from_python = tmp_path / "from_python.kestrelle"
    kestrelle.World(seed=4, plants=100, animals=20).run(200).save(str(from_python))
    assert final_state("--load", from_python, "--ticks", 300) == unbroken
