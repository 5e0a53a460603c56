// Organisms from files in the headless runner: placed after seeding, written back at the end.

#include "simulation/organism_file.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Gives each test an empty folder with one saved design in it. The order of the members matters,
// because design is built from dir.
struct OrganismPlacing : testing::Test {
  fs::path dir = fs::temp_directory_path() / "kestrelle_organism_placing";
  std::string design = (dir / "design.organism").string();
  OrganismDesign written;

  void SetUp() override {
    // Clears what an earlier run may have left, as the folder's name is fixed.
    fs::remove_all(dir);
    fs::create_directories(dir);
    written.name = "Grower";
    // Body size grows twice; the last two units are not read at birth.
    written.genome = u"\xA0A0\x8305\xA0A0\x8305\x1234\xFFFF";
    // An empty optional means success. A fatal failure here keeps the test body from running.
    ASSERT_EQ(saveOrganismFile(design, written), std::nullopt);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Starts with no plants or animals, so the population consists of what the test places. Errors
  // are kept apart because shortfalls and refusals are looked for there.
  ProgramRun run(const std::string& arguments) {
    return runCommand("'" + toolPath("kestrelle_headless") + "' --plants 0 --animals 0 --every 0 --no-progress " + arguments,
                      ErrorOutput::Apart);
  }
};

TEST_F(OrganismPlacing, APlacedOrganismIsExportedWithTheSameGenome) {
  const std::string out = (dir / "out.organism").string();
  // With 0 ticks nothing happens between placing and exporting, so the genome must come back
  // unchanged.
  const ProgramRun r = run("--ticks 0 --place '" + design + "@100,200' --export-organism 100,200 '" + out + "'");
  ASSERT_EQ(r.status, 0) << r.output << r.errors;
  OrganismDesign read;
  ASSERT_EQ(loadOrganismFile(out, read), std::nullopt);
  EXPECT_EQ(read.genome, written.genome);
  EXPECT_EQ(read.tick, 0u);
  EXPECT_EQ(read.organism, 1u);
  // The export carries the name the organism has in the run, not "Grower" from the design file.
  EXPECT_EQ(read.name, "Plant 1");
}

TEST_F(OrganismPlacing, CopiesFillEmptyCellsWithinTheRadiusAndTellAShortfall) {
  // After the cell come the number of copies and the radius: 30 copies within 5 cells of 300, 300.
  const ProgramRun colony = run("--ticks 0 --place '" + design + "@300,300,30,5'");
  ASSERT_EQ(colony.status, 0) << colony.errors;
  EXPECT_NE(colony.output.find("population 30 "), std::string::npos) << colony.output;
  EXPECT_EQ(colony.errors, "");
  EXPECT_EQ(run("--ticks 0 --place '" + design + "@300,300,30,5'").output, colony.output);  // the same draws

  // A disc of radius 2 holds 13 cells; a second placement on the same place finds them taken.
  const ProgramRun full = run("--ticks 0 --place '" + design + "@10,10,100,2' --place '" + design + "@10,10'");
  // The rows of that disc hold 1 + 3 + 5 + 3 + 1 = 13 cells. A shortfall is only reported, and the
  // status stays 0. Without a number and radius, a placement asks for one copy.
  ASSERT_EQ(full.status, 0) << full.errors;
  EXPECT_NE(full.output.find("population 13 "), std::string::npos) << full.output;
  EXPECT_NE(full.errors.find("placed 13 of 100 copies"), std::string::npos) << full.errors;
  EXPECT_NE(full.errors.find("placed 0 of 1 copies"), std::string::npos) << full.errors;
}

TEST_F(OrganismPlacing, BadPlacementsAndExportsAreRefused) {
  std::ofstream(dir / "spoilt.organism") << "kestrelle organism 1\ngenome: 12\n";
  const std::string spoilt = (dir / "spoilt.organism").string();
  struct Case {
    std::string arguments, message;
    int status;
  };
  // Status 2 is for input that is refused, while an empty cell shows only at the end of the run
  // and gives 1. The refused placements include zero copies, a number without a radius and a
  // radius of 351. The case with an empty message checks the status alone, because an empty string
  // is found in any text.
  const Case cases[] = {
      {"--place '" + spoilt + "@1,1'", "line 2 has the code unit \"12\", not four hexadecimal digits", 2},
      {"--place '" + (dir / "missing.organism").string() + "@1,1'", "Cannot open the organism file", 2},
      {"--place '" + design + "@700,1'", "bad value for --place", 2},
      {"--place '" + design + "@1,1,0,3'", "bad value for --place", 2},
      {"--place '" + design + "@1,1,3'", "bad value for --place", 2},
      {"--place '" + design + "@1,1,3,351'", "bad value for --place", 2},
      {"--export-organism 1,1", "bad value for --export-organism", 2},
      {"--export-organism 1,600 x.organism", "bad value for --export-organism", 2},
      {"--export-organism 5,5 '" + dir.string() + "'", "", 2},
      {"--export-organism 5,5 '" + (dir / "e.organism").string() + "'", "cell 5, 5 is empty at the end of the run", 1},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run("--ticks 1 " + c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.arguments << "\n" << r.errors;
  }
}

}  // namespace
