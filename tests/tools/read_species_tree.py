#!/usr/bin/env python3
"""Reads the headless runner's species tree back with DendroPy, a Newick reader written
elsewhere, and checks it against the species CSV and the phylogeny CSV of the same run.

Usage: read_species_tree.py RUNNER [TICKS]   (exit 77, a skip for CTest, without DendroPy)
"""

import csv
import os
import subprocess
import sys
import tempfile

SKIPPED = 77
SYSTEM_PYTHON = "/usr/bin/python3"

try:
    import dendropy
except ImportError:
    # Debian's python3-dendropy belongs to the system's interpreter, which another python3 earlier
    # on the PATH does not see.
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    print("SKIPPED: DendroPy is not installed (scripts/setup.sh installs python3-dendropy); "
          "the species tree was not read back")
    sys.exit(SKIPPED)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def main():
    runner = sys.argv[1]
    ticks = sys.argv[2] if len(sys.argv) > 2 else "40000"
    with tempfile.TemporaryDirectory() as folder:
        phylogeny, species, tree = (os.path.join(folder, name) for name in ("P.csv", "S.csv", "S.nwk"))
        subprocess.run([runner, "--plants", "200", "--animals", "0", "--seed", "1", "--ticks", ticks, "--every", "0",
                        "--no-progress", "--phylogeny", phylogeny, "--species", species, "--species-tree", tree],
                       check=True, stdout=subprocess.DEVNULL)
        with open(species, newline="") as f:
            table = list(csv.DictReader(f))
        with open(phylogeny, newline="") as f:
            organisms = list(csv.DictReader(f))
        read = dendropy.Tree.get(path=tree, schema="newick", preserve_underscores=True)

    if not table:
        fail("the run founded no species")
    name_of = {row["id"]: row["name"] for row in table}
    parent_name = {row["name"]: name_of[row["parent"]] if row["parent"] else None for row in table}

    # Every species once, labelled by its name, under the species it branched from.
    labels = []
    for node in read.preorder_node_iter():
        label = node.taxon.label if node.taxon is not None else node.label
        if node is read.seed_node:
            if label:
                fail("the root is labelled " + label)
            continue
        labels.append(label)
        parent = node.parent_node
        above = parent.taxon.label if parent.taxon is not None else parent.label
        if parent is read.seed_node:
            above = None
        if label not in parent_name:
            fail("the tree names a species the CSV does not: %r" % label)
        if parent_name[label] != above:
            fail("%s hangs under %r in the tree, under %r in the CSV" % (label, above, parent_name[label]))
    if sorted(labels) != sorted(name_of.values()):
        fail("the tree's %d labels are not the CSV's %d names, each once" % (len(labels), len(name_of)))
    with_children = {row["parent"] for row in table if row["parent"]}
    leaves = sorted(node.taxon.label for node in read.leaf_node_iter())
    if leaves != sorted(row["name"] for row in table if row["id"] not in with_children):
        fail("the tree's leaves are not the species that founded none")

    # The phylogeny names only species of the CSV, and every ancestor it lists is a row of its own.
    ids = {row["id"] for row in organisms}
    for row in organisms:
        if row["species"] not in name_of:
            fail("organism %s belongs to species %s, which the CSV lacks" % (row["id"], row["species"]))
        ancestors = row["ancestor_list"].strip("[]")
        for ancestor in ancestors.split(", ") if ancestors != "none" else []:
            if ancestor not in ids:
                fail("organism %s descends from %s, which is no row" % (row["id"], ancestor))
    alive = sum(row["destruction_time"] == "inf" for row in organisms)
    print("read %d species (%d leaves) and %d organisms (%d alive) back" % (len(labels), len(leaves), len(organisms),
                                                                          alive))


main()
