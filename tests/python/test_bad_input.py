"""Bad input raises ValueError or OSError with the sentence the headless runner prints for it."""

import numpy
import pytest

import kestrelle

# (what Python is given, the runner's arguments for the same mistake)
START_MISTAKES = [
    ({"seed": -1}, ["--seed", "-1"]),
    ({"seed": 2**64}, ["--seed", str(2**64)]),
    ({"seed": 1.5}, ["--seed", "1.5"]),
    ({"plants": 420001}, ["--plants", "420001"]),
    ({"animals": True}, ["--animals", "True"]),
    ({"zoom": 0.05}, ["--zoom", "0.05"]),
    ({"zoom": float("nan")}, ["--zoom", "nan"]),
    ({"pan": (2e5, 0)}, ["--pan-x", "200000.0"]),
    ({"pan": (0, float("-inf"))}, ["--pan-y", "-inf"]),
    ({"start_time": 86400}, ["--start-time", "86400"]),
    ({"switches": {"mChkNoSuchThing": True}}, ["--set", "mChkNoSuchThing=on"]),
    ({"switches": {"mChkAllowPlagues": "maybe"}}, ["--set", "mChkAllowPlagues=maybe"]),
]


@pytest.mark.parametrize("keywords, arguments", START_MISTAKES, ids=lambda case: str(case))
def test_a_bad_start_says_what_the_runner_says(keywords, arguments, runner_error):
    with pytest.raises(ValueError) as raised:
        kestrelle.World(**{"plants": 0, "animals": 0, **keywords})
    assert str(raised.value) == runner_error(*arguments)


@pytest.mark.parametrize("keywords, message", [
    ({"pan": (1,)}, "bad value for pan: (1,) (a pair (x, y) of cells)"),
    ({"pan": "ab"}, "bad value for pan: 'ab' (a pair (x, y) of cells)"),
    ({"switches": ["mChkAllowPlagues"]},
     "bad value for switches: ['mChkAllowPlagues'] (a dict of item names or captions to True or False)"),
])
def test_a_start_of_the_wrong_shape_is_named(keywords, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)").replace("[", r"\[")):
        kestrelle.World(**{"plants": 0, "animals": 0, **keywords})


@pytest.fixture(scope="module")
def empty_world():
    return kestrelle.World(plants=0, animals=0)


@pytest.mark.parametrize("ticks", [-5, 10**18 + 1, 2.5, "ten"])
def test_bad_tick_counts_say_what_the_runner_says(ticks, empty_world, runner_error):
    with pytest.raises(ValueError) as raised:
        empty_world.run(ticks)
    assert str(raised.value) == runner_error("--ticks", str(ticks))
    assert empty_world.tick == 0


def test_a_missing_world_file_is_an_os_error(tmp_path, runner_error):
    path = tmp_path / "missing.kestrelle"
    with pytest.raises(OSError) as raised:
        kestrelle.World.load(str(path))
    assert str(raised.value) == runner_error("--load", path, files=True)


def test_a_folder_is_neither_read_nor_replaced(tmp_path, runner_error, empty_world):
    with pytest.raises(OSError) as raised:
        kestrelle.World.load(str(tmp_path))
    assert str(raised.value) == runner_error("--load", tmp_path, files=True)
    with pytest.raises(OSError) as raised:
        empty_world.save(str(tmp_path))
    assert str(raised.value) == runner_error("--save", tmp_path, files=True)
    with pytest.raises(OSError) as raised:
        empty_world.phylogeny(str(tmp_path))
    assert str(raised.value) == runner_error("--phylogeny", tmp_path, files=True)


@pytest.mark.parametrize("contents", [b"", b"not a world file", b"KSTRL" + bytes(200)])
def test_a_broken_world_file_is_a_value_error(contents, tmp_path, runner_error):
    path = tmp_path / "broken.kestrelle"
    path.write_bytes(contents)
    with pytest.raises(ValueError) as raised:
        kestrelle.World.load(str(path))
    assert str(raised.value) == runner_error("--load", path, files=True)


@pytest.mark.parametrize("call, message", [
    (lambda w: w.genome(3, 4), "There is no organism in cell (3, 4)."),
    (lambda w: w.remove(3, 4), "There is no organism in cell (3, 4)."),
    (lambda w: w.genome(700, 0), "bad value for x: 700 (a cell from 0 to 699)"),
    (lambda w: w.place([], 0, -1), "bad value for y: -1 (a cell from 0 to 599)"),
    (lambda w: w.place([], 1.5, 0), "bad value for x: 1.5 (a whole number of cells)"),
    (lambda w: w.place([1, 70000], 0, 0), "bad value for genome: 70000 is no code unit (0 to 65535)"),
    (lambda w: w.place("\U0001F331", 0, 0), "bad value for genome: a character beyond U+FFFF, which is no code unit"),
    (lambda w: w.place(5, 0, 0), "bad value for genome: 5 (text or a sequence of code units from 0 to 65535)"),
    (lambda w: w.genome(2**70, 0), "bad value for x: 1180591620717411303424 (a cell from 0 to 699)"),
    (lambda w: w.genome(0, -2**70), "bad value for y: -1180591620717411303424 (a cell from 0 to 599)"),
    (lambda w: w.genome(numpy.int64(700), 0), "bad value for x: 700 (a cell from 0 to 699)"),
    (lambda w: w.place([], numpy.float64(1.0), 0), f"bad value for x: {numpy.float64(1.0)!r} (a whole number of cells)"),
    (lambda w: w.place([], True, 0), "bad value for x: True (a whole number of cells)"),
    (lambda w: w.place("\ud800", 0, 0),
     "bad value for genome: a lone surrogate, which is no character (give such code units as numbers)"),
    (lambda w: w.place([2**70], 0, 0), "bad value for genome: 1180591620717411303424 is no code unit (0 to 65535)"),
    (lambda w: w.place(numpy.array([1.5]), 0, 0), f"bad value for genome: {numpy.float64(1.5)!r} is no code unit (0 to 65535)"),
    (lambda w: w.run(10, every=0, callback=print), "bad value for every: '0' (a whole number of ticks from 1)"),
    (lambda w: w.run(10, every=5), "every is given without a callback to call"),
    (lambda w: w.run(10, callback=3), "bad value for callback: it cannot be called"),
])
def test_bad_arguments_leave_the_world_as_it_was(call, message, empty_world):
    before = empty_world.state_hash()
    with pytest.raises(ValueError) as raised:
        call(empty_world)
    assert str(raised.value) == message
    assert empty_world.state_hash() == before


def test_a_full_view_is_said_as_the_runner_says_it(headless):
    with pytest.warns(RuntimeWarning) as warned:
        world = kestrelle.World(plants=3000, animals=5, zoom=50)
    _, _, err = headless("--plants", 3000, "--animals", 5, "--zoom", 50, "--ticks", 0)
    assert str(warned[0].message) == err.splitlines()[0].removeprefix("kestrelle_headless: ")
    assert 0 < world.population < 3000
