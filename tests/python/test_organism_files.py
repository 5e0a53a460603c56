"""Organism files from Python: load and save round trip, refusal of spoilt files, and world.place
of an Organism, which puts it down as the headless runner's --place does."""

import pathlib

import pytest

import kestrelle

DESIGNS = pathlib.Path(__file__).resolve().parents[2] / "designs"


def test_an_organism_saved_loads_the_same_and_a_shipped_design_loads(tmp_path):
    mine = kestrelle.Organism([0x8A00, 0xB200, 0, 65535], name="Quick", notes="Two lines.\nOf notes.")
    mine.save(tmp_path / "quick.organism")
    back = kestrelle.Organism.load(tmp_path / "quick.organism")
    assert back == mine
    assert back.genome == [0x8A00, 0xB200, 0, 65535]
    assert (back.name, back.notes, back.world_file, back.tick, back.organism_id) == ("Quick", "Two lines.\nOf notes.",
                                                                                     None, None, None)
    hunter = kestrelle.Organism.load(DESIGNS / "fast-hunter.organism")
    assert hunter.name == "Fast hunter"
    assert (hunter.world_file, hunter.tick) == ("big.kestrelle", 40000)


@pytest.mark.parametrize("text, sentence", [
    ("kestrelle organism 3\ngenome: 0001\n", "it is of version 3, newer than this program reads"),
    ("kestrelle organism 1\ngenome: 10000\n", "line 2 has the code unit \"10000\", not four hexadecimal digits"),
    ("kestrelle organism 1\nname: x\n", "it has no genome line"),
])
def test_a_spoilt_file_is_refused_with_its_sentence(tmp_path, text, sentence):
    path = tmp_path / "spoilt.organism"
    path.write_text(text)
    with pytest.raises(ValueError, match=sentence):
        kestrelle.Organism.load(path)
    with pytest.raises(OSError):
        kestrelle.Organism.load(tmp_path / "missing.organism")


def test_a_placed_organism_is_the_runners_put_down(tmp_path, headless):
    design = tmp_path / "design.organism"
    kestrelle.Organism([0xA000, 0x8300, 0x8A00, 0x9400, 0, 0], name="Mover").save(design)
    world = kestrelle.World(seed=4, plants=50, animals=5)
    world.place(kestrelle.Organism.load(design), 200, 150)
    with pytest.raises(ValueError, match="holds an organism already"):
        world.place(kestrelle.Organism.load(design), 200, 150)
    world.run(300)
    status, out, _ = headless("--seed", 4, "--plants", 50, "--animals", 5, "--ticks", 300, "--every", 0,
                              "--place", f"{design}@200,150")
    assert status == 0
    assert out.strip().endswith(world.state_hash())
