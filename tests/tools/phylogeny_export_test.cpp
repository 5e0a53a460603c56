// The phylogeny, species and species-tree exports of small scripted genealogies, text for text,
// and the headless runner's exports of a run cut in two by a world file.

#include "simulation/phylogeny_export.h"

#include "core/world.h"
#include "simulation/file_paths.h"
#include "support/program_run.h"
#include "support/shared_simulation.h"
#include "tests/simulation/world_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

namespace {
// Builds one organism. An unused parent slot is 0, which stands for no parent: {1} becomes {1, 0}
// and is exported as [1], while {} becomes {0, 0} and is exported as [none].
LifeRecord record(uint64_t id, std::array<uint64_t, 2> parents, uint64_t born, std::optional<uint64_t> died,
                  uint32_t species, std::u16string genome) {
  LifeRecord r;
  r.id = id, r.parents = parents, r.bornAtTick = born, r.diedAtTick = died, r.species = species;
  r.genome = std::make_shared<const std::u16string>(std::move(genome));
  return r;
}

// Builds one species with counters derived from its living members, so that the columns differ and
// a swap shows. Species 3 has 2 plants and 0 animals, which gives peak 2 + 0 + 1 = 3 and members 3
// + 2 = 5.
Species species(uint32_t id, uint32_t parent, uint64_t founder, uint64_t born, std::optional<uint64_t> extinct,
                int32_t plants, int32_t animals, std::u16string genome) {
  Species s;
  s.id = id, s.parent = parent, s.founder = founder, s.bornAtTick = born, s.extinctAtTick = extinct;
  s.plants = plants, s.animals = animals, s.peak = plants + animals + 1, s.members = uint64_t(s.peak) + 2;
  // The lowest byte is exported first: species 1 has 0x102031, which is written as #312010.
  s.colour = int32_t(0x102030 + id);
  s.founderGenome = std::move(genome);
  return s;
}

/// Roots 1 and 2; 1 divided into 3 and 4 at tick 40; 4 and 2 mated to give 6; 3 gave 7, which
/// was picked up and is held; 5 died without offspring, and 4 founded a species of its own.
void familyOfSeven(Lineage& l) {
  l.lastId = 7;
  // Record 5 is the one the phylogeny must leave out: it is dead, has no offspring and founded no
  // species. Records 1 and 3 are dead too but stay as ancestors. Genome 6 needs the explicit
  // length 4, since a plain literal would end at its zero unit and lose the 0005 after it.
  l.records = {record(1, {}, 0, 40, 1, u"\x01\x02"),       record(2, {}, 0, {}, 2, u"\xffff"),
               record(3, {1}, 40, 90, 1, u"\x01\x02"),     record(4, {1}, 40, {}, 3, u"\x01\x03"),
               record(5, {}, 10, 20, 1, u"\x01\x02"),      record(6, {4, 2}, 60, {}, 3, std::u16string(u"\x01\x03\0\x05", 4)),
               record(7, {3}, 80, 85, 4, u"\x01\x02\x7f")};
  // Index 1 is the organism with id 2, the single animal that species 2 counts.
  l.records[1].animal = true;
  // Species 3 and 4 name species 1 as parent, so the tree nests them under it. Their branch
  // lengths are the ticks since the parent's birth: 40 - 0 = 40 and 80 - 0 = 80.
  l.species.all = {species(1, 0, 1, 0, 90, 0, 0, u"\x01\x02"), species(2, 0, 2, 0, {}, 0, 1, u"\xffff"),
                   species(3, 1, 4, 40, {}, 2, 0, u"\x01\x03"), species(4, 1, 7, 80, 85, 0, 0, u"\x01\x02\x7f")};
  // A cell with id 0 is empty. The three organisms without a death tick, 2, 4 and 6, are each put
  // in a cell, while 7 is reachable through heldIds alone.
  l.idOfCell.assign(kWorldCells, 0);
  l.idOfCell[700 * 3 + 9] = 6, l.idOfCell[700 * 5 + 1] = 2, l.idOfCell[700 * 5 + 2] = 4;
  l.heldIds = {7};
}

/// An organism whose parent was pruned (which a sound genealogy never does): it is a root here.
void prunedParent(Lineage& l) {
  // Parent 9 has no record, so organism 11 is exported with [none]. The species row still gives 9
  // as founder, because that id is kept in the species itself. The empty genomes become empty
  // fields.
  l.lastId = 12;
  l.records = {record(11, {9}, 5, {}, 1, u"")};
  l.species.all = {species(1, 0, 9, 0, {}, 1, 0, u"")};
  l.idOfCell.assign(kWorldCells, 0);
  l.idOfCell[0] = 11;
}

// One scripted genealogy and the exact text of its three exports. build receives the lineage of a
// fresh simulation and fills it in place.
struct ExportCase {
  const char* name;
  std::function<void(Lineage&)> build;
  const char *phylogeny, *species, *tree;
};

// An open end is written differently in the two tables: "inf" in the phylogeny, an empty field in
// the species list. Two parents are quoted because "[4, 2]" holds a comma. A genome is written as
// four hex digits per unit, so 0x7f becomes 007f.
const ExportCase kExports[] = {
    {"nothing yet", [](Lineage&) {}, "id,ancestor_list,origin_time,destruction_time,species,genome\n",
     "id,name,parent,founder,colour,born,extinct,plants,animals,peak,members,founder_genome,listed\n", ";\n"},
    {"a family of seven", familyOfSeven,
     "id,ancestor_list,origin_time,destruction_time,species,genome\n"
     "1,[none],0,40,1,00010002\n"
     "2,[none],0,inf,2,ffff\n"
     "3,[1],40,90,1,00010002\n"
     "4,[1],40,inf,3,00010003\n"
     "6,\"[4, 2]\",60,inf,3,0001000300000005\n"
     "7,[3],80,85,4,00010002007f\n",
     "id,name,parent,founder,colour,born,extinct,plants,animals,peak,members,founder_genome,listed\n"
     "1,Piti,,1,#312010,0,90,0,0,1,3,00010002,0\n"
     "2,Buga,,2,#322010,0,,0,1,2,4,ffff,0\n"
     "3,Mano,1,4,#332010,40,,2,0,3,5,00010003,1\n"
     "4,Veze,1,7,#342010,80,85,0,0,1,3,00010002007f,0\n",
     "((Mano:40,Veze:80)Piti:0,Buga:0);\n"},
    {"a parent pruned", prunedParent,
     "id,ancestor_list,origin_time,destruction_time,species,genome\n"
     "11,[none],5,inf,1,\n",
     "id,name,parent,founder,colour,born,extinct,plants,animals,peak,members,founder_genome,listed\n"
     "1,Piti,,9,#312010,0,,1,0,2,4,,0\n",
     "(Piti:0);\n"},
};

class Exports : public testing::TestWithParam<ExportCase> {};

// freshSimulation returns a reference, so the lineage that build fills is the one the three
// exporters read afterwards.
TEST_P(Exports, WriteTheGenealogyAsExpected) {
  SeededRandom random(1);
  ManualClock clock(0);
  Simulation& sim = freshSimulation(random, clock);
  GetParam().build(sim.lineage);
  EXPECT_EQ(phylogenyCsv(sim), GetParam().phylogeny);
  EXPECT_EQ(speciesCsv(sim), GetParam().species);
  EXPECT_EQ(speciesTreeNewick(sim), GetParam().tree);
}

// GoogleTest allows only letters, digits and underscores in these names, so "a family of seven"
// becomes a_family_of_seven.
INSTANTIATE_TEST_SUITE_P(Genealogies, Exports, testing::ValuesIn(kExports), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

TEST(NewickLabels, AreQuotedOnlyWhenNewickWouldReadThemAsStructure) {
  // A quoted label doubles its own single quotes, so it's becomes 'it''s'. The empty label is
  // written as '' so that it still appears.
  const std::pair<const char*, const char*> cases[] = {
      {"Beba", "Beba"},      {"two words", "'two words'"}, {"it's", "'it''s'"}, {"a:b", "'a:b'"},
      {"(x)", "'(x)'"},      {"a,b;", "'a,b;'"},           {"", "''"},          {"[c]", "'[c]'"},
  };
  for (const auto& [label, written] : cases) EXPECT_EQ(newickLabel(label), written) << label;
}

// The decisive check through the runner: a run saved halfway and run on from its file exports
// what the unbroken run exports.
TEST(RunnerExports, ARunCutInTwoByAWorldFileExportsWhatTheUnbrokenRunDoes) {
  TemporaryFolder folder;
  const std::string runner = toolPath("kestrelle_headless") + " --no-progress --every 0 ";
  // For the prefix "whole" the files are whole.csv, whole-species.csv and whole.nwk; the
  // comparison below rebuilds the same names from the endings.
  const auto exportsTo = [&](const std::string& prefix) {
    return " --phylogeny '" + folder.file(prefix + ".csv") + "' --species '" + folder.file(prefix + "-species.csv") +
           "' --species-tree '" + folder.file(prefix + ".nwk") + "'";
  };
  // Given only to the two runs that create a world. The run that loads half.kestrelle takes its
  // world from the file, and 800 + 800 ticks match the unbroken 1600.
  const std::string seeding = "--plants 120 --animals 20 --seed 4 ";
  ASSERT_EQ(runCommand(runner + seeding + "--ticks 1600" + exportsTo("whole")).status, 0);
  ASSERT_EQ(runCommand(runner + seeding + "--ticks 800 --save '" + folder.file("half.kestrelle") + "'").status, 0);
  const ProgramRun second =
      runCommand(runner + "--ticks 800 --load '" + folder.file("half.kestrelle") + "'" + exportsTo("cut"), ErrorOutput::Apart);
  ASSERT_EQ(second.status, 0) << second.errors;
  // Something was written: CSV rows below their header, a tree with at least one species.
  const std::pair<const char*, std::size_t> leastLines[] = {{".csv", 3}, {"-species.csv", 2}, {".nwk", 1}};
  // The least line counts include the header: two organisms and one species. Without them two
  // equally empty exports would pass as equal.
  for (const auto& [file, lines] : leastLines) {
    const std::string whole = readFile(folder.file(std::string("whole") + file));
    EXPECT_GE(std::size_t(std::count(whole.begin(), whole.end(), '\n')), lines) << file << ":\n" << whole;
    // A tree without species is ";" and a line break, which already satisfies the line count, so a
    // capital letter from a species name is required as well.
    if (std::string(file) == ".nwk") {
      EXPECT_NE(whole.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << whole;
    }
    EXPECT_EQ(readFile(folder.file(std::string("cut") + file)), whole) << file;
  }
}

// The temporary folder itself is given as the output file. The output must stay empty, which shows
// that the refusal came before the first of the 5 ticks was reported.
TEST(RunnerExports, APathThatIsNoFileIsRefusedBeforeTheRun) {
  TemporaryFolder folder;
  for (const char* option : {"--phylogeny", "--species", "--species-tree"}) {
    const ProgramRun r = runCommand(toolPath("kestrelle_headless") + " --no-progress --ticks 5 " + option + " '" +
                                        folder.path.string() + "'",
                                    ErrorOutput::Apart);
    EXPECT_EQ(r.status, 2) << option;
    EXPECT_EQ(r.output, "") << option << ": the run started";
    // Only the shared beginning is checked, as the words after it depend on the option.
    EXPECT_NE(r.errors.find("Cannot write the "), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(quotedFileName(folder.path.string()) + ": it is a folder."), std::string::npos) << r.errors;
  }
}
}  // namespace
