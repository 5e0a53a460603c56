#include "core/lineage.h"

#include "core/world.h"

namespace {
bool keeping(const Simulation& sim) { return sim.lineage.recording && !sim.lineage.idOfCell.empty(); }

void endLife(Simulation& sim, uint64_t& idInCell) {
  if (idInCell == 0) return;
  sim.lineage.births[idInCell - 1].diedAtTick = sim.observation.ticks;
  idInCell = 0;
}
}  // namespace

uint64_t organismId(const Simulation& sim, float x, float y) {
  return sim.lineage.idOfCell.empty() ? 0 : sim.lineage.idOfCell[std::size_t(cellIndex(x, y))];
}

const LifeRecord* lineageOf(const Simulation& sim, uint64_t id) {
  if (id == 0 || id > sim.lineage.births.size()) return nullptr;
  return &sim.lineage.births[id - 1];
}

void noteParents(Simulation& sim, float x, float y, uint64_t firstParent, uint64_t secondParent) {
  Lineage& lineage = sim.lineage;
  if (!lineage.recording) return;
  if (lineage.idOfCell.empty()) lineage.idOfCell.assign(kWorldCells, 0);
  // Whatever lived in the cell ended when the newborn's birth took it.
  uint64_t& idInCell = lineage.idOfCell[std::size_t(cellIndex(x, y))];
  idInCell = ++lineage.lastId;
  lineage.births.push_back({.id = idInCell,
                            .parents = {firstParent, secondParent},
                            .bornAtTick = sim.observation.ticks,
                            .animal = cellAt(sim, x, y).isAnimal()});
}

void endLifeAt(Simulation& sim, float x, float y) {
  if (keeping(sim)) endLife(sim, sim.lineage.idOfCell[std::size_t(cellIndex(x, y))]);
}

void moveLife(Simulation& sim, float x, float y, float toX, float toY) {
  if (!keeping(sim)) return;
  const std::size_t from = std::size_t(cellIndex(x, y)), to = std::size_t(cellIndex(toX, toY));
  if (from == to) return;
  std::vector<uint64_t>& ids = sim.lineage.idOfCell;
  endLife(sim, ids[to]);
  ids[to] = ids[from];
  ids[from] = 0;
}

void endEveryLife(Simulation& sim) {
  if (!keeping(sim)) return;
  for (uint64_t& id : sim.lineage.idOfCell) endLife(sim, id);
}
