#!/usr/bin/env python3
"""Checks that the source folders form a stack: a folder includes only itself and folders below it.

Reads every `#include "folder/..."` line of the program's folders and fails (exit status 1) when a
folder includes one above it or beside it, when the folder graph has a cycle, when a folder
holding sources is missing from the layer table below, or when a file of a folder includes one of
that folder's private headers (below) without being one of its owner's files. `--self-test` checks the checker itself on
small made-up trees.

Usage: check_layers.py [ROOT]     (ROOT defaults to the folder above this script)
"""

import os
import re
import sys
import tempfile

# Lowest first. Folders on one line are beside each other and must not include each other.
LAYERS = [
    ["core"],                       # world, cell record, numbers, switches, random source, clock, live list
    ["queries"],                    # what several behaviours ask: ring search, colour preferences, world queries
    ["organisms"],                  # genome, expression, mutation, birth, death, seeding, culling
    ["behaviour", "reproduction"],  # movement, feeding, metabolism, plagues | mating, cloning, crossover, placement
    ["simulation"],                 # the tick and the headless run
    ["render"],                     # the world view's picture without Qt: palette, strokes, scale
    ["sound", "media"],             # tones | movie encoding
    ["ui"],
    ["app", "tools", "python"],
]
# Folders that may include any layer but that no layer may include.
OUTSIDE = {"tests", "bench"}
SKIPPED = {"build", "docs", "scripts"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
# Headers that the other files of their own folder must not include, with the path prefix of the
# files that may: the window's parts are handed what they need and never reach back into the
# window that puts them together. Folders above may include them (the program creates the window).
PRIVATE_HEADERS = {"ui/form_life.h": "ui/form_life"}


def rank_table():
    return {folder: rank for rank, group in enumerate(LAYERS) for folder in group}


def folder_graph(root):
    """Maps each top folder to {included folder: first file that includes it}."""
    graph = {}
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if not os.path.isdir(path) or top.startswith(".") or top in SKIPPED or top.startswith("build"):
            continue
        for directory, _, names in os.walk(path):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                file = os.path.join(directory, name)
                edges = graph.setdefault(top, {})
                with open(file, encoding="utf-8", errors="replace") as text:
                    for line in text:
                        match = INCLUDE.match(line)
                        if match and match.group(1) != top:
                            edges.setdefault(match.group(1), os.path.relpath(file, root))
    return graph


def find_cycle(graph):
    """Returns one cycle as a list of folders, or None."""
    state = {}  # 1 while on the path, 2 when done

    def visit(node, path):
        state[node] = 1
        path.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def private_header_problems(root):
    found = []
    for header, owner in sorted(PRIVATE_HEADERS.items()):
        included = re.compile(r'^\s*#\s*include\s+"' + re.escape(header) + '"')
        for directory, _, names in os.walk(os.path.join(root, header.split("/")[0])):
            for name in sorted(names):
                file = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                if not name.endswith(SOURCE_SUFFIXES) or file.startswith(owner):
                    continue
                with open(os.path.join(root, file), encoding="utf-8", errors="replace") as text:
                    if any(included.match(line) for line in text):
                        found.append(f"{file} includes {header}, which only the files {owner}* may include")
    return found


def problems(root):
    ranks = rank_table()
    graph = folder_graph(root)
    found = []
    for folder in sorted(graph):
        if folder not in ranks and folder not in OUTSIDE:
            found.append(f"{folder}/ holds sources but has no place in the layer table of {sys.argv[0]}")
            continue
        for target, file in sorted(graph[folder].items()):
            if target in OUTSIDE and folder not in OUTSIDE:
                found.append(f"{folder}/ includes {target}/ ({file}); {target}/ is for tests and benchmarks only")
            elif folder in OUTSIDE or target not in ranks:
                continue
            elif ranks[target] > ranks[folder]:
                found.append(f"{folder}/ includes {target}/, a layer above it ({file})")
            elif ranks[target] == ranks[folder]:
                found.append(f"{folder}/ includes {target}/, a folder beside it ({file})")
    cycle = find_cycle(graph)
    if cycle:
        found.append("folder cycle: " + " -> ".join(cycle))
    return found + private_header_problems(root)


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def self_test():
    cases = [
        ("stack", {"core/a.h": "", "organisms/b.cpp": '#include "core/a.h"\n'}, 0),
        ("upward", {"core/a.h": '#include "organisms/b.h"\n', "organisms/b.h": ""}, 1),
        ("cycle", {"core/a.h": '#include "organisms/b.h"\n', "organisms/b.h": '#include "core/a.h"\n'}, 2),
        ("beside", {"behaviour/a.h": '#include "reproduction/b.h"\n', "reproduction/b.h": ""}, 1),
        ("unknown folder", {"extras/a.cpp": '#include "core/a.h"\n', "core/a.h": ""}, 1),
        ("library includes tests", {"core/a.cpp": '#include "tests/support/x.h"\n', "tests/support/x.h": ""}, 1),
        ("tests include anything", {"tests/core/t.cpp": '#include "ui/w.h"\n', "ui/w.h": ""}, 0),
        ("a part includes the window", {"ui/form_life.h": "", "ui/view_menu.cpp": '#include "ui/form_life.h"\n'}, 1),
        ("the window's own files and the program include it",
         {"ui/form_life.h": "", "ui/form_life_render.cpp": '#include "ui/form_life.h"\n',
          "app/main.cpp": '#include "ui/form_life.h"\n'}, 0),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for relative, text in files.items():
                write(root, relative, text)
            got = problems(root)
        if len(got) != expected:
            failed += 1
            print(f"self-test '{name}': expected {expected} problem(s), got {got}")
    print("self-test:", "failed" if failed else "passed")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = problems(root)
    for problem in found:
        print(problem)
    if found:
        return 1
    print("layers: " + " < ".join("|".join(group) for group in LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
