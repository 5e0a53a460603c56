"""Ctrl-C reaches a long run however far apart its callbacks are, and a long seeding: each raises
KeyboardInterrupt, leaving the world whole between two ticks."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# Each program says "ready" just before the long call, then what became of it: every check True.
PROGRAMS = {
    "a run whose one callback lies ten million ticks away": """
        world = kestrelle.World(seed=4, plants=200, animals=20)
        print("ready", flush=True)
        try:
            world.run(10**7, every=10**7, callback=lambda w: None)
        except KeyboardInterrupt:
            stopped = world.tick
            unbroken = kestrelle.World(seed=4, plants=200, animals=20).run(stopped)
            print("interrupted", 0 < stopped < 10**7, world.state_hash() == unbroken.state_hash(),
                  world.run(3).tick == stopped + 3, flush=True)
    """,
    "seeding a whole world of plants": """
        print("ready", flush=True)
        try:
            kestrelle.World(plants=420000, animals=0, zoom=0.1)
        except KeyboardInterrupt:
            print("interrupted", kestrelle.World(plants=5, animals=1).run(5).tick == 5, flush=True)
    """,
}


@pytest.mark.parametrize("program", PROGRAMS.values(), ids=PROGRAMS.keys())
def test_ctrl_c_stops_a_long_call_with_keyboard_interrupt(program):
    child = subprocess.Popen([sys.executable, "-c", "import kestrelle\n" + textwrap.dedent(program)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "ready\n"
        # Let the call begin, then stop it as Ctrl-C on a terminal would.
        time.sleep(1)
        child.send_signal(signal.SIGINT)
        # Far longer than a look at Ctrl-C takes, far shorter than the call would.
        out, err = child.communicate(timeout=120)
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 0, err
    said = out.split()
    assert said[0] == "interrupted" and said[1:] and all(check == "True" for check in said[1:]), out
