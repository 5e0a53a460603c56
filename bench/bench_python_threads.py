#!/usr/bin/env python3
"""Worlds in threads: the time of running two worlds one after the other in one thread against
running them at once in two threads, measured in the same run, and the memory one world takes.

Run with the module on the path, on an otherwise quiet machine, e.g.
    PYTHONPATH=build/release/python python3 bench/bench_python_threads.py [ticks]
KESTRELLE_BENCH_SMOKE=1 runs it once at its smallest size (the test suite does).
"""

import os
import sys
import threading
import time

import kestrelle

# Two crowded worlds, so that the ticks and not the seeding take the time.
STARTS = [{"seed": 7, "plants": 300, "animals": 150, "zoom": 1}, {"seed": 8, "plants": 300, "animals": 150, "zoom": 1}]


def resident_bytes():
    with open("/proc/self/statm", encoding="ascii") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def run_all(worlds, ticks, threads):
    """Seconds to run every world `ticks` ticks, each in a thread of its own or all in this one."""
    start = time.perf_counter()
    if threads:
        running = [threading.Thread(target=world.run, args=(ticks,)) for world in worlds]
        for thread in running:
            thread.start()
        for thread in running:
            thread.join()
    else:
        for world in worlds:
            world.run(ticks)
    return time.perf_counter() - start


def main():
    smoke = os.environ.get("KESTRELLE_BENCH_SMOKE") == "1"
    ticks = 20 if smoke else int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    before = resident_bytes()
    one = kestrelle.World(**STARTS[0])
    per_world = resident_bytes() - before
    del one

    # Each way runs its own fresh worlds from the same start, so both do the same work.
    one_thread = run_all([kestrelle.World(**start) for start in STARTS], ticks, threads=False)
    two_worlds = [kestrelle.World(**start) for start in STARTS]
    two_threads = run_all(two_worlds, ticks, threads=True)
    alone = [kestrelle.World(**start).run(ticks).state_hash() for start in STARTS]
    if [world.state_hash() for world in two_worlds] != alone:
        sys.exit("worlds run in threads ended in other states than run alone")

    print(f"{len(STARTS)} worlds x {ticks} ticks: one thread {one_thread:.2f} s, "
          f"{len(STARTS)} threads {two_threads:.2f} s, speed-up {one_thread / two_threads:.2f}x "
          f"on {os.cpu_count()} processors")
    print(f"memory per world: {per_world / 2**20:.1f} MiB resident after seeding")


if __name__ == "__main__":
    main()
