"""Seeds a world, runs it and plots its population and the animals' mean top speed over time.

A plain script a notebook can paste: each block is a cell. Run it with the module on the path:

    PYTHONPATH=build/dev/python python3 examples/population_and_trait.py --output population.png
"""

import argparse

import matplotlib.pyplot as plt

import kestrelle

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--ticks", type=int, default=6000, help="ticks to run (100 per simulated second)")
parser.add_argument("--output", default="population_and_trait.png", help="the figure file to write")
options = parser.parse_args()

# Seed a world as the window starts one, and run it; the histories are sampled ten times a second.
world = kestrelle.World(seed=options.seed, plants=300, animals=60)
world.run(options.ticks)
population = world.population_history()
traits = world.trait_history()

# The counters and one trait over the run, on a shared time axis.
figure, (counts, trait) = plt.subplots(2, 1, sharex=True, figsize=(8, 6))
for column in ("plants", "animals"):
    counts.plot(population["seconds"], population[column], label=column)
counts.set_ylabel("organisms")
counts.legend()
mean = traits["animals_top_speed_mean"]
spread = traits["animals_top_speed_spread"]
trait.plot(traits["seconds"], mean, color="tab:orange")
trait.fill_between(traits["seconds"], mean - spread, mean + spread, color="tab:orange", alpha=0.3)
trait.set_ylabel("animals' top speed (motility)")
trait.set_xlabel("simulated seconds")
figure.suptitle(f"seed {options.seed}: state {world.state_hash()} after {world.tick} ticks")
figure.savefig(options.output)
print(f"{options.output}: population {world.population} after {world.tick} ticks")
