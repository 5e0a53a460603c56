"""Paths are taken as Python's own file functions take them (str, bytes, os.PathLike), and a path
that would name another file than it says (a NUL inside) or is no path at all is refused."""

import pathlib

import pytest

import kestrelle

# Each call writes or reads a file at the path it is given.
FILE_CALLS = {
    "save": lambda world, path: world.save(path),
    "load": lambda world, path: kestrelle.World.load(path),
    "phylogeny": lambda world, path: world.phylogeny(path),
    "species": lambda world, path: world.species(path),
    "species_tree": lambda world, path: world.species_tree(path),
}


@pytest.fixture(scope="module")
def small():
    return kestrelle.World(plants=20, animals=2).run(20)


@pytest.mark.parametrize("call", FILE_CALLS.values(), ids=FILE_CALLS.keys())
@pytest.mark.parametrize("as_bytes", [False, True], ids=["str", "bytes"])
def test_a_nul_in_a_path_is_refused_and_the_file_before_it_left_alone(call, as_bytes, small, tmp_path):
    important = tmp_path / "important.txt"
    important.write_text("keep me")
    path = str(important) + "\0.kestrelle"
    with pytest.raises(ValueError) as raised:
        call(small, path.encode() if as_bytes else path)
    assert str(raised.value).startswith("bad value for path: ")
    assert str(raised.value).endswith(" (a file name holds no NUL character)")
    assert important.read_text() == "keep me"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["important.txt"]


@pytest.mark.parametrize("call", FILE_CALLS.values(), ids=FILE_CALLS.keys())
@pytest.mark.parametrize("path", [5, 2.5, None, ["w.kestrelle"]], ids=repr)
def test_what_is_no_path_is_a_type_error_and_writes_nothing(call, path, small, tmp_path, monkeypatch):
    if path is None and call is not FILE_CALLS["save"] and call is not FILE_CALLS["load"]:
        pytest.skip("None asks the export for its text alone")
    monkeypatch.chdir(tmp_path)
    with pytest.raises(TypeError) as raised:
        call(small, path)
    assert str(raised.value) == f"bad type for path: {path!r} (a path: str, bytes or os.PathLike)"
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("kind", [str, bytes, pathlib.Path], ids=["str", "bytes", "Path"])
def test_a_world_is_saved_and_loaded_by_any_kind_of_path(kind, small, tmp_path):
    name = tmp_path / "world.kestrelle"
    path = str(name).encode() if kind is bytes else kind(str(name))
    small.save(path)
    assert kestrelle.World.load(path).state_hash() == small.state_hash()
    exported = tmp_path / "species.csv"
    small.species(str(exported).encode() if kind is bytes else kind(str(exported)))
    assert exported.read_text(encoding="utf-8") == small.species()
