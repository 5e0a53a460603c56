"""A world from Python: placing and reading organisms, runs with a callback, switches, world files,
histories, exports and worlds in threads."""

import threading

import numpy
import pytest

import kestrelle


@pytest.fixture(scope="module")
def grown():
    """A small world after a few hundred ticks, with animals and a history."""
    return kestrelle.World(seed=5, plants=150, animals=30).run(400)


@pytest.fixture
def empty():
    return kestrelle.World(plants=0, animals=0)


def test_a_placed_organism_is_a_row_of_the_organisms(grown, empty):
    animals = grown.organisms()[grown.organisms()["kind"] == "animal"]
    assert len(animals) > 0
    source = animals[0]
    genome = grown.genome(int(source["x"]), int(source["y"]))
    organism_id = empty.place(genome["units"].tolist(), 123, 456)
    rows = empty.organisms()
    assert len(rows) == 1 and empty.population == empty.listed == 1
    row = rows[0]
    assert (row["x"], row["y"], row["organism_id"], row["age"]) == (123, 456, organism_id, 0)
    assert row["genome_length"] == len(genome["units"]) == source["genome_length"]
    assert row["kind"] in ("plant", "animal") and (row["kind"] == "animal") == (row["top_speed"] > 0)
    assert row["species_id"] > 0 and row["lifespan"] >= 1 and row["body_size"] >= 0.1
    placed = empty.genome(123, 456)
    assert numpy.array_equal(placed["units"], genome["units"])
    assert [g["position"] for g in placed["genes"]] == sorted(g["position"] for g in placed["genes"])


def test_numpy_integers_and_integer_arrays_are_taken_as_python_integers(grown, empty):
    rows = grown.organisms()
    x, y = rows["x"][0], rows["y"][0]  # NumPy's int32
    units = grown.genome(x, y)["units"]  # a uint16 array
    assert numpy.array_equal(units, grown.genome(int(x), int(y))["units"])
    for k, given in enumerate([units, units.astype(numpy.int64), list(units), units.tolist()]):
        empty.place(given, numpy.int16(k), numpy.uint64(9))
        assert numpy.array_equal(empty.genome(numpy.int8(k), 9)["units"], units)


def test_a_genome_given_as_text_is_its_code_units(empty):
    empty.place("\x01\x02ab\x00", 0, 0)
    assert empty.genome(0, 0)["units"].tolist() == [1, 2, ord("a"), ord("b"), 0]


def test_placing_on_an_organism_and_removing_one(empty):
    empty.place([], 7, 8)
    with pytest.raises(ValueError, match=r"The cell \(7, 8\) holds an organism already\."):
        empty.place([], 7, 8)
    deaths = empty.deaths
    empty.remove(7, 8)
    assert (empty.population, empty.listed, empty.deaths) == (0, 0, deaths + 1)
    assert len(empty.organisms()) == 0


def test_a_callback_returning_false_stops_the_run():
    world = kestrelle.World(plants=30, animals=5)
    seen = []

    def watch(w):
        seen.append(w.tick)
        return w.tick < 50

    assert world.run(1000, every=10, callback=watch) is world
    assert seen == [10, 20, 30, 40, 50] and world.tick == 50


def test_a_callback_returning_nothing_goes_on_and_an_error_ends_the_run():
    world = kestrelle.World(plants=30, animals=5)
    calls = []
    world.run(25, every=10, callback=lambda w: calls.append(w.population))
    assert len(calls) == 2 and world.tick == 25

    def fail(w):
        raise KeyError("stop here")

    with pytest.raises(KeyError):
        world.run(100, every=5, callback=fail)
    assert world.tick == 30
    assert world.run(5).tick == 35


def test_switches_read_and_written_by_item_name_and_caption(empty, tmp_path):
    assert dict(empty.switches) == {name: start for name, (_, start) in kestrelle.SWITCHES.items()} | {
        "mChkEnableSounds": True}
    empty.switches["mChkAllowPlagues"] = False
    empty.switches["Quick-start evolution"] = "off"
    assert empty.switches["mChkAllowPlagues"] is False and empty.switches["mChkQuickStart"] is False
    flipped = {name: not on for name, on in empty.switches.items()}
    empty.switches = flipped
    assert dict(empty.switches) == flipped
    path = str(tmp_path / "switches.kestrelle")
    empty.save(path)
    assert dict(kestrelle.World.load(path).switches) == flipped
    assert "mChkNoSuchThing" not in empty.switches and len(empty.switches) == len(kestrelle.SWITCHES)
    with pytest.raises(KeyError, match="No switch is named 'mChkNoSuchThing'"):
        empty.switches["mChkNoSuchThing"]
    with pytest.raises(ValueError, match="bad value for --set: 'mChkAllowPlagues=2'"):
        empty.switches["mChkAllowPlagues"] = 2
    assert dict(empty.switches) == flipped


def test_a_saved_and_loaded_world_goes_on_as_an_unbroken_run(tmp_path):
    start = {"seed": 3, "plants": 120, "animals": 25, "zoom": 2, "pan": (40, -30)}
    unbroken = kestrelle.World(**start).run(500)
    first = kestrelle.World(**start).run(200)
    path = str(tmp_path / "half.kestrelle")
    first.save(path)
    second = kestrelle.World.load(path)
    assert (second.tick, second.clock, second.state_hash()) == (200, first.clock, first.state_hash())
    assert second.run(300).state_hash() == unbroken.state_hash()
    assert (second.deaths, second.matings, second.clonings) == (unbroken.deaths, unbroken.matings, unbroken.clonings)
    assert numpy.array_equal(second.population_history(), unbroken.population_history())


def test_worlds_in_two_threads_end_as_one_after_the_other():
    starts = [{"seed": 11, "plants": 200, "animals": 40}, {"seed": 12, "plants": 150, "animals": 60, "zoom": 1}]
    alone = [kestrelle.World(**start).run(300).state_hash() for start in starts]
    together = [None, None]

    def run(i):
        together[i] = kestrelle.World(**starts[i]).run(300).state_hash()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert together == alone


def test_the_histories_follow_the_run(grown):
    population = grown.population_history()
    # A sample at every repaint, a tenth of a second of the clock apart (read as a 32-bit float).
    assert set(numpy.diff(population["tick"])) <= {10, 11} and population["tick"][0] == 1
    assert numpy.array_equal(population["sequence"], numpy.arange(len(population)))
    assert numpy.allclose(population["seconds"], population["tick"] * 0.01)
    last = population[-1]
    assert grown.tick - 11 < last["tick"] <= grown.tick and last["deaths"] <= grown.deaths
    assert last["population"] == last["plants"] + last["animals"]
    traits = grown.trait_history()
    assert numpy.array_equal(traits["tick"], population["tick"])
    animals = grown.organisms()[grown.organisms()["kind"] == "animal"]
    assert traits["animals_count"][-1] > 0
    assert traits["animals_body_size_mean"][-1] == pytest.approx(animals["body_size"].mean(), rel=0.2)


def test_the_exports_are_the_runners_texts(grown, tmp_path):
    phylogeny = grown.phylogeny()
    assert phylogeny.startswith("id,ancestor_list,origin_time,destruction_time,species,genome\n")
    assert len(phylogeny.splitlines()) > len(grown.organisms())
    path = tmp_path / "species.csv"
    assert grown.species(str(path)) == path.read_text(encoding="utf-8")
    assert grown.species_tree().endswith(";\n") or grown.species_tree().endswith(";")


def test_a_world_running_in_another_thread_is_not_touched():
    world = kestrelle.World(plants=100, animals=20)
    stop = threading.Event()
    keep_going = {"every": 50, "callback": lambda w: not stop.is_set()}
    runner = threading.Thread(target=world.run, args=(10**9,), kwargs=keep_going)
    runner.start()
    refused = None
    try:
        for _ in range(100000):
            try:
                world.organisms()
            except RuntimeError as error:
                refused = error
                break
    finally:
        stop.set()
        runner.join()
    assert str(refused) == "The world is running in another thread."
    assert world.tick % 50 == 0 and world.tick > 0
