"""What the module saves, it opens: a world saved on any path of its life opens again as the world it
was saved from, and a file of a file's world is the same file."""

import pytest

import kestrelle


def seeded(tmp_path):
    return kestrelle.World(seed=3, plants=120, animals=20).run(300)


def switched(tmp_path):
    world = kestrelle.World(seed=4, plants=120, animals=20, switches={"mChkNoFatalAge": True})
    world.switches["mChkNoMateAntAnt"] = True
    return world.run(300)


def edited(tmp_path):
    world = kestrelle.World(seed=5, plants=80, animals=10).run(100)
    world.place([0x2020, 0x0303], 350, 300)
    rows = world.organisms()
    world.remove(int(rows[0]["x"]), int(rows[0]["y"]))
    return world.run(100)


def loaded_and_run_on(tmp_path):
    path = str(tmp_path / "start.kestrelle")
    kestrelle.World(seed=6, plants=120, animals=20).run(200).save(path)
    return kestrelle.World.load(path).run(200)


def not_run(tmp_path):
    return kestrelle.World(seed=7, plants=50, animals=5)


def empty(tmp_path):
    return kestrelle.World(plants=0, animals=0).run(50)


START_PATHS = [seeded, switched, edited, loaded_and_run_on, not_run, empty]


def facts(world):
    """Everything a world file keeps that the module shows."""
    return {
        "state hash": world.state_hash(),
        "tick": world.tick,
        "events": (world.deaths, world.matings, world.clonings),
        "population history": world.population_history().tolist(),
        "trait history": world.trait_history().tolist(),
        "phylogeny": world.phylogeny(),
        "species": world.species(),
        "species tree": world.species_tree(),
    }


@pytest.mark.parametrize("start", START_PATHS, ids=lambda f: f.__name__)
def test_a_saved_world_opens_as_the_world_it_was_saved_from(tmp_path, start):
    world = start(tmp_path)
    first, second = tmp_path / "first.kestrelle", tmp_path / "second.kestrelle"
    world.save(str(first))
    opened = kestrelle.World.load(str(first))
    expected, found = facts(world), facts(opened)
    for name in expected:
        assert found[name] == expected[name], name
    opened.save(str(second))
    assert second.read_bytes() == first.read_bytes()
    # Both go on alike.
    assert opened.run(100).state_hash() == world.run(100).state_hash()
