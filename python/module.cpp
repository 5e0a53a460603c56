// `import kestrelle`: the simulation as a Python module. A World runs with exactly the headless
// runner's dynamics; ticks run with the interpreter's lock released, so that worlds in separate
// threads run in parallel.

#include "python/history_arrays.h"
#include "python/organism_arrays.h"
#include "python/python_world.h"
#include "python/start_arguments.h"

#include "core/invariants.h"
#include "core/lineage.h"
#include "organisms/birth.h"
#include "organisms/death.h"
#include "organisms/put_down.h"
#include "simulation/organism_file.h"
#include "simulation/phylogeny_export.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <unistd.h>

namespace py = pybind11;

namespace {
/// Ticks run between two looks at Ctrl-C.
constexpr uint64_t kTicksBetweenInterruptChecks = 1024;

/// Refuses to touch a world whose ticks are running in another thread.
PythonWorld& idle(PythonWorld& world) {
  // TicksWithoutLock changes this mark only while it holds the interpreter's lock, so a caller
  // that holds the lock reads a settled value. pybind11 turns the exception into Python's
  // RuntimeError.
  if (world.ticking) throw std::runtime_error("The world is running in another thread.");
  return world;
}

/// Lets ticks run with the interpreter's lock released, the world marked as ticking meanwhile; on
/// the way out (an exception included) the lock is held again and the mark gone.
class TicksWithoutLock {
public:
  // Going through idle refuses a world that is already ticking before the lock or the mark is
  // touched.
  explicit TicksWithoutLock(PythonWorld& world) : world_(idle(world)) {}
  ~TicksWithoutLock() { reacquire(); }
  void release() {
    // The mark goes up while the lock is still held. In the other order another thread could take
    // the lock in between and find the world idle just as its ticks begin.
    world_.ticking = true;
    release_.emplace();
  }
  void reacquire() {
    // The reverse of release: destroying the held object waits for the lock, and only then is the
    // mark cleared. On an empty optional the reset does nothing, so the destructor may follow an
    // earlier reacquire.
    release_.reset();
    world_.ticking = false;
  }

private:
  PythonWorld& world_;
  // Optional because one run gives up and takes back the lock many times, once per step; it is
  // filled exactly while the lock is released.
  std::optional<py::gil_scoped_release> release_;
};

// Runs the ticks in steps, each the smallest of 1024, the ticks left and the ticks until the next
// callback. With 3000 ticks and every 1500 the steps are 1024, 476, 1024 and 476, with a callback
// after the second and the fourth. Ticks left over at the end get no callback: 2500 ticks with
// every 1000 calls at 1000 and 2000 only.
void run(PythonWorld& world, const py::object& ticksArgument, const py::object& everyArgument,
         const py::object& callback) {
  // The arguments are all read before the first step, so a bad one leaves the world as it was.
  // Zero ticks are accepted and run nothing.
  const uint64_t ticks = readWholeNumberArgument(ticksArgument, "--ticks", kLargestTickCount);
  uint64_t every = 0;
  if (!everyArgument.is_none()) {
    every = readWholeNumberArgument(everyArgument, "--every", kLargestTickCount);
    // Inside this function 0 means that there is no callback, so a 0 given by the caller is
    // refused instead of being taken for that.
    if (every == 0) throw py::value_error("bad value for every: '0' (a whole number of ticks from 1)");
  }
  if (!callback.is_none() && !PyCallable_Check(callback.ptr()))
    throw py::value_error("bad value for callback: it cannot be called");
  if (every > 0 && callback.is_none()) throw py::value_error("every is given without a callback to call");
  // From here on `every` is above 0 exactly when there is a callback, which is why the loop tests
  // `every` alone.
  if (!callback.is_none() && every == 0) every = 1;
  // Cast by reference, the world is found again as the Python object that already wraps it, so the
  // callback receives the caller's own World and not a copy.
  const py::object self = py::cast(world, py::return_value_policy::reference);
  TicksWithoutLock ticking(world);
  for (uint64_t done = 0, sinceCall = 0; done < ticks;) {
    // Never more than a chunk between two looks at Ctrl-C, however far apart the callbacks are.
    uint64_t step = std::min(kTicksBetweenInterruptChecks, ticks - done);
    // sinceCall goes back to 0 as soon as it reaches `every`, so the difference is at least 1 and
    // a step is never empty.
    if (every > 0) step = std::min(step, every - sinceCall);
    ticking.release();
    world.runTicks(step);
    ticking.reacquire();
    done += step;
    sinceCall += step;
    // Python's signal handlers run in here, which needs the lock, hence the place after reacquire.
    // A handler that raises ends the run with its exception; the ticks already done stay in the
    // world.
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (every > 0 && sinceCall == every) {
      sinceCall = 0;
      // Only the object False itself stops the run; None, 0 or another falsy result lets it go on.
      // The lock is held and the mark is down during the call, so the callback can read or change
      // the world. An exception it raises leaves through the destructor of `ticking`.
      if (callback(self).is(py::bool_(false))) break;
    }
  }
}

/// A world seeded without the interpreter's lock, taking it back now and then to look at Ctrl-C:
/// KeyboardInterrupt stops the seeding, and the half-seeded world is dropped.
std::unique_ptr<PythonWorld> seededWorld(const WorldStart& start) {
  // Kept outside the unlocked scope because it owns Python objects: it is filled under the lock
  // inside the progress function and thrown once the lock is back for good.
  std::optional<py::error_already_set> interruption;
  // The lambda limits how long the lock is released: `unlocked` is destroyed on its return, before
  // the interruption is looked at.
  auto world = [&] {
    py::gil_scoped_release unlocked;
    return std::make_unique<PythonWorld>(start, [&](double, double) {
      py::gil_scoped_acquire locked;
      // emplace takes over the pending Python error. Once filled, the optional stays filled, so a
      // further progress call answers false as well, even with no new signal.
      if (PyErr_CheckSignals() != 0) interruption.emplace();
      return !interruption;
    });
  }();
  if (interruption) throw std::move(*interruption);
  return world;
}

/// A cell given from Python as any integers, which must lie in the world.
std::pair<int, int> readCell(const py::handle& x, const py::handle& y) {
  // Accepts 0 to size - 1, so in a world 700 cells wide x = 699 passes and x = 700 is refused with
  // "(a cell from 0 to 699)". The narrowing to int loses nothing, as the value is already known to
  // lie in that range.
  const auto coordinate = [](const py::handle& v, int size, const char* name) {
    long long c = 0;
    std::string text;
    switch (readInteger(v, 0, size - 1, c, text)) {
    case IntegerRead::Within: return int(c);
    case IntegerRead::Outside:
      throw py::value_error(std::string("bad value for ") + name + ": " + text + " (a cell from 0 to " +
                            std::to_string(size - 1) + ")");
    case IntegerRead::NotAnInteger: break;
    }
    throw py::value_error(std::string("bad value for ") + name + ": " + std::string(py::str(py::repr(v))) +
                          " (a whole number of cells)");
  };
  // Braces evaluate from left to right, so with both coordinates bad it is x that gets reported.
  return {coordinate(x, kWorldWidth, "x"), coordinate(y, kWorldHeight, "y")};
}

// Does not look at whether the world is ticking; callers pass it through idle first.
LifeCell& cellOf(PythonWorld& world, std::pair<int, int> cell) {
  return cellAtIndex(world.sim, cell.first, cell.second);
}

std::string cellText(std::pair<int, int> cell) {
  return "(" + std::to_string(cell.first) + ", " + std::to_string(cell.second) + ")";
}

// Turns an empty cell into a ValueError. Some callers want only this check and drop the returned
// reference.
LifeCell& organismCell(PythonWorld& world, std::pair<int, int> cell) {
  LifeCell& c = cellOf(world, cell);
  if (!c.isAlive()) throw py::value_error("There is no organism in cell " + cellText(cell) + ".");
  return c;
}

// The length comes as text because it is not always known: a sequence is cut off at the limit and
// can only be reported as "more than" it.
[[noreturn]] void genomeTooLong(const std::string& length) {
  throw py::value_error("bad value for genome: it is " + length + " codes long, beyond " +
                        std::to_string(kGenomeLengthLimit));
}

/// A genome given as text (each character a code unit) or as a sequence of integers, a NumPy
/// integer array among them.
std::u16string readGenome(const py::handle& genome) {
  std::u16string units;
  if (py::isinstance<py::str>(genome)) {
    // Python counts code points here. Since each accepted character becomes exactly one unit, this
    // is also the genome's length, and an overlong text is refused before any of it is copied.
    const Py_ssize_t length = PyUnicode_GET_LENGTH(genome.ptr());
    if (std::size_t(length) > kGenomeLengthLimit) genomeTooLong(std::to_string(length));
    for (Py_ssize_t k = 0; k < length; ++k) {
      const Py_UCS4 c = PyUnicode_READ_CHAR(genome.ptr(), k);
      // Such a character would need two UTF-16 units. Refusing it keeps one character equal to one
      // code unit, so positions in the text match positions in the genome.
      if (c > 0xFFFF) throw py::value_error("bad value for genome: a character beyond U+FFFF, which is no code unit");
      // Only text is held to this. The sequence form below checks nothing but the range 0 to
      // 65535, so 0xD800 given as a number is accepted.
      if (c >= 0xD800 && c <= 0xDFFF)
        throw py::value_error("bad value for genome: a lone surrogate, which is no character (give such code units as "
                              "numbers)");
      units.push_back(char16_t(c));
    }
    return units;
  }
  if (!py::isinstance<py::iterable>(genome))
    throw py::value_error("bad value for genome: " + std::string(py::str(py::repr(genome))) +
                          " (text or a sequence of code units from 0 to 65535)");
  // Takes the units one at a time, so generators work as well as lists. Each unit must be an
  // integer in range; the first that is not ends the reading with its own text in the message.
  for (const py::handle unit : genome) {
    long long code = 0;
    std::string text;
    switch (readInteger(unit, 0, 0xFFFF, code, text)) {
    case IntegerRead::Within: break;
    case IntegerRead::Outside: throw py::value_error("bad value for genome: " + text + " is no code unit (0 to 65535)");
    case IntegerRead::NotAnInteger:
      throw py::value_error("bad value for genome: " + std::string(py::str(py::repr(unit))) +
                            " is no code unit (0 to 65535)");
    }
    // Stopped here, so that an endless iterator cannot hang the program.
    if (units.size() == kGenomeLengthLimit) genomeTooLong("more than " + std::to_string(kGenomeLengthLimit));
    // The limit is tested before the append, so a genome of exactly kGenomeLengthLimit units is
    // accepted and only one unit more is refused.
    units.push_back(char16_t(code));
  }
  return units;
}

// Has two ways in. An Organism goes through putDownOrganism, which adds a little random food and
// nutrients; a bare genome is developed here by initNewborn without that addition. Both refuse a
// taken cell and return the newborn's id.
uint64_t placeOrganism(PythonWorld& world, const py::handle& genome, const py::handle& x, const py::handle& y) {
  const std::pair<int, int> cell = readCell(x, y);
  // An organism from a file is put down as the window's left click and the runner's --place do.
  if (py::isinstance<OrganismDesign>(genome)) {
    // Only the genome is carried over, since birth develops the rest from it. The design's name,
    // notes and origin stay behind, and parent id 0 says that the newborn has no parent.
    LifeCell seed;
    seed.genome = genome.cast<const OrganismDesign&>().genome;
    const float wx = float(cell.first), wy = float(cell.second);
    if (!putDownOrganism(idle(world).sim, wx, wy, seed, 0))
      throw py::value_error("The cell " + cellText(cell) + " holds an organism already.");
    return organismId(world.sim, wx, wy);
  }
  // Reading a sequence can run Python code, which may change the world. So the genome is read in
  // full first, and the checks for an idle world and an empty cell come after it, directly before
  // the write.
  std::u16string units = readGenome(genome);
  LifeCell& c = cellOf(idle(world), cell);
  if (c.isAlive()) throw py::value_error("The cell " + cellText(cell) + " holds an organism already.");
  // initNewborn is given only a position, so the genome must already lie in the cell when it is
  // called.
  c.genome = std::move(units);
  const float wx = float(cell.first), wy = float(cell.second);
  initNewborn(world.sim, wx, wy);
  // Follows initNewborn, the same order in which seeding brings its organisms into being.
  noteParents(world.sim, wx, wy);
  return organismId(world.sim, wx, wy);
}

void removeOrganism(PythonWorld& world, const py::handle& x, const py::handle& y) {
  const std::pair<int, int> cell = readCell(x, y);
  // Called only for its exception: an empty cell is refused before killOrganism is reached.
  organismCell(idle(world), cell);
  killOrganism(world.sim, float(cell.first), float(cell.second));
}

std::unique_ptr<PythonWorld> loadWorld(const py::object& pathArgument) {
  // Read while the lock is still held, because the argument is a Python object; the unlocked part
  // below works on the plain string.
  const std::string path = readPathArgument(pathArgument, "path");
  std::optional<std::string> error;
  // Loading touches no Python object, so other Python threads can go on meanwhile. The error is
  // carried out as text and raised only after the lambda has returned and the lock is held again.
  auto world = [&] {
    py::gil_scoped_release unlocked;
    auto loaded = std::make_unique<PythonWorld>();
    error = loaded->load(path);
    return loaded;
  }();
  if (!error) return world;
  // A file that could not be read is the system's refusal; one read but unsound is bad input.
  std::error_code ignored;
  // A regular file this process may read had bad contents, hence ValueError; a missing file, a
  // directory or one without read permission gives OSError. The overload with an error code makes
  // is_regular_file answer false instead of throwing.
  if (std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), R_OK) == 0)
    throw py::value_error(*error);
  throwOSError(*error);
}

void saveWorld(PythonWorld& world, const py::object& pathArgument) {
  const std::string path = readPathArgument(pathArgument, "path");
  // Saves keep the lock: the safe writer notes the one temporary file under way for the
  // runner's signal handler, which is one per process.
  if (const auto error = idle(world).save(path)) throwOSError(*error);
}

/// An export's text, written to `path` as well when one is given.
std::string exportText(PythonWorld& world, const py::object& path, const char* what,
                       std::string (*text)(const Simulation&)) {
  // The text is built before the path is looked at, and it is returned only if the writing, when
  // asked for, succeeded.
  std::string exported = text(idle(world).sim);
  if (path.is_none()) return exported;
  const std::string file = readPathArgument(path, "path");
  // Asked before writing, so a refused path never reaches writeExport.
  if (const auto refusal = exportRefusal(file, what)) throwOSError(*refusal);
  if (const auto error = writeExport(file, what, exported)) throwOSError(*error);
  return exported;
}

/// The world's switches as a mapping from the Options menu's item names to their states.
struct Switches {
  // The mapping keeps no states of its own: single reads and writes go straight to the world's
  // rules.
  PythonWorld& world;
};

// A snapshot in the order of ruleTable; later changes to the world do not show in it. Iterating
// over Switches, its keys, items and values and its repr all work on such a copy.
py::dict switchesAsDict(const PythonWorld& world) {
  py::dict states;
  for (const RuleInfo& info : ruleTable()) states[py::str(std::string(info.itemName))] = world.sim.rules[info.rule];
  return states;
}

Rule ruleNamed(const py::handle& name) {
  Rule rule{};
  // The type test comes first, so that a key such as 3 ends in the KeyError below and not in a
  // failed cast.
  if (!py::isinstance<py::str>(name) || !findRuleByName(name.cast<std::string>(), rule))
    throw py::key_error("No switch is named " + std::string(py::str(py::repr(name))) + ".");
  return rule;
}

void bindOrganism(py::module_& m) {
  // Fields that are kept as empty text when unknown show up in Python as None.
  const auto optionalText = [](const std::string& text) { return text.empty() ? py::object(py::none()) : py::object(py::str(text)); };
  py::class_<OrganismDesign>(m, "Organism",
                             "A design kept apart from any world, as organism files (.organism) hold it: a genome,\n"
                             "a name, notes and where it came from. world.place(organism, x, y) puts one down.")
      .def(py::init([](const py::handle& genome, const std::string& name, const std::string& notes) {
             OrganismDesign design;
             // The same reader as for placing, so a design obeys the same length limit and range
             // of units. The fields not set here keep their defaults.
             design.genome = readGenome(genome);
             design.name = name;
             design.notes = notes;
             return design;
           }),
           py::arg("genome"), py::arg("name") = "", py::arg("notes") = "")
      .def_static(
          "load",
          [](const py::object& pathArgument) {
            const std::string path = readPathArgument(pathArgument, "path");
            // Filled by the loader and handed out only on success, so a partly read design never
            // reaches Python.
            OrganismDesign design;
            const auto error = loadOrganismFile(path, design);
            if (!error) return design;
            // As with worlds: a file that could not be read is the system's refusal, a spoilt one bad input.
            std::error_code ignored;
            if (std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), R_OK) == 0)
              throw py::value_error(*error);
            throwOSError(*error);
          },
          py::arg("path"), "Reads an organism file; a spoilt one raises ValueError with its sentence.")
      .def(
          "save",
          [](const OrganismDesign& design, const py::object& pathArgument) {
            if (const auto error = saveOrganismFile(readPathArgument(pathArgument, "path"), design)) throwOSError(*error);
          },
          py::arg("path"), "Writes the organism file (safely: an old file stays whole on failure).")
      .def_property(
          "genome", [](const OrganismDesign& d) { return std::vector<int>(d.genome.begin(), d.genome.end()); },
          [](OrganismDesign& d, const py::handle& genome) { d.genome = readGenome(genome); },
          "The code units, a list of numbers from 0 to 65535.")
      .def_readwrite("name", &OrganismDesign::name)
      .def_readwrite("notes", &OrganismDesign::notes)
      .def_property_readonly("world_file", [optionalText](const OrganismDesign& d) { return optionalText(d.worldFile); })
      .def_readonly("tick", &OrganismDesign::tick)
      .def_readonly("organism_id", &OrganismDesign::organism)
      .def_property_readonly("species", [optionalText](const OrganismDesign& d) { return optionalText(d.species); })
      .def("__eq__", [](const OrganismDesign& a, const OrganismDesign& b) { return a == b; })
      .def("__repr__", [](const OrganismDesign& d) {
        // The name goes through Python's own repr, so quotes and control characters in it come out
        // escaped. The genome is shown by its length alone.
        return "Organism(name=" + std::string(py::str(py::repr(py::str(d.name)))) + ", " + std::to_string(d.genome.size()) +
               " code units)";
      });
}

void bindSwitches(py::module_& m) {
  py::class_<Switches>(m, "Switches",
                       "The world's switches, by the Options menu's item names (captions are understood too):\n"
                       "``world.switches['mChkAllowPlagues'] = False``. Setting takes True/False or the\n"
                       "runner's 'on'/'off'.")
      .def("__getitem__", [](const Switches& s, const py::handle& name) { return s.world.sim.rules[ruleNamed(name)]; })
      .def("__setitem__",
           [](Switches& s, const py::handle& name, const py::handle& state) {
             // The result is dropped; the call is there so that an unknown name raises KeyError,
             // as a mapping should, before readSwitchArgument looks at the pair.
             ruleNamed(name);
             const auto [rule, on] = readSwitchArgument(name, state);
             // Reached only after both name and state have been read, so a bad state changes
             // nothing.
             idle(s.world).sim.rules.set(rule, on);
           })
      .def("__contains__",
           [](const Switches&, const py::handle& name) {
             Rule rule{};
             // Unlike ruleNamed this does not raise: a key that is no string, or names no switch,
             // is simply not contained.
             return py::isinstance<py::str>(name) && findRuleByName(name.cast<std::string>(), rule);
           })
      .def("__iter__", [](const Switches& s) { return py::iter(switchesAsDict(s.world)); })
      .def("__len__", [](const Switches&) { return kRuleCount; })
      .def("keys", [](const Switches& s) { return switchesAsDict(s.world).attr("keys")(); })
      .def("items", [](const Switches& s) { return switchesAsDict(s.world).attr("items")(); })
      .def("values", [](const Switches& s) { return switchesAsDict(s.world).attr("values")(); })
      .def("__repr__", [](const Switches& s) { return std::string(py::str(py::repr(switchesAsDict(s.world)))); });
}

void setSwitches(PythonWorld& world, const py::dict& states) {
  std::vector<std::pair<Rule, bool>> settings;
  // Every entry is read before the first is applied, so one bad name or state leaves all switches
  // as they were. Switches the dict does not name keep their state.
  for (const auto& [name, state] : states) settings.push_back(readSwitchArgument(name, state));
  for (const auto& [rule, on] : settings) idle(world).sim.rules.set(rule, on);
}

// Built once, at import, from the rule table: each item name maps to a pair of its caption and its
// state at the start. It belongs to no world, so switching something in a world does not alter it.
py::dict switchTable() {
  py::dict table;
  for (const RuleInfo& info : ruleTable())
    table[py::str(std::string(info.itemName))] = py::make_tuple(std::string(info.caption), info.checkedAtStart);
  return table;
}
}  // namespace

// The body runs when Python imports the module. The bound functions report trouble by C++
// exceptions, which pybind11 translates: value_error to ValueError, key_error to KeyError,
// runtime_error to RuntimeError.
PYBIND11_MODULE(kestrelle, m) {
  m.doc() =
      "Kestrelle's world from Python: seed, run, inspect and save worlds with exactly the headless\n"
      "runner's dynamics. World(seed=1).run(5000).state_hash() is the hash kestrelle_headless --seed 1\n"
      "prints. Ticks run with the interpreter's lock released, so worlds in separate threads run in\n"
      "parallel. Bad input raises ValueError (or OSError for files) with the runner's sentence.";
  m.attr("WORLD_WIDTH") = kWorldWidth;
  m.attr("WORLD_HEIGHT") = kWorldHeight;
  m.attr("SWITCHES") = switchTable();
  // Bound before World, whose `switches` property returns this type: pybind11 can convert a C++
  // object only when its class is registered.
  bindSwitches(m);
  bindOrganism(m);

  py::class_<PythonWorld>(m, "World",
                          "A world of 700 x 600 cells. World(...) clears it and seeds plants, then animals,\n"
                          "at random in the active window, as kestrelle_headless does with the same options.")
      .def(py::init([](const py::object& seed, const py::object& plants, const py::object& animals,
                       const py::object& zoom, const py::object& pan, const py::object& startTime,
                       const py::object& switches) {
             // All Python arguments become a plain WorldStart here, under the lock, because
             // seededWorld lets go of it.
             const WorldStart start = readWorldStart(seed, plants, animals, zoom, pan, startTime, switches);
             auto world = seededWorld(start);
             // A view too full for the numbers asked for is no error: the caller gets the world
             // with the organisms that found room, and a RuntimeWarning.
             if (world->seeded.full) {
               const std::string shortfall =
                   "the view is full: " + seedingText(world->seeded, start.plants, start.animals);
               // The result is not 0 when the caller's warning filters turn warnings into
               // exceptions. The Python error is then already set and has to be thrown on, and the
               // new world is dropped.
               if (PyErr_WarnEx(PyExc_RuntimeWarning, shortfall.c_str(), 1) != 0) throw py::error_already_set();
             }
             return world;
           }),
           py::kw_only(), py::arg("seed") = 1, py::arg("plants") = 200, py::arg("animals") = 20,
           py::arg("zoom") = 1.5, py::arg("pan") = py::make_tuple(0, 0), py::arg("start_time") = 43200,
           py::arg("switches") = py::dict(),
           "seed: of the random source (0 to 2**64 - 1); plants, animals: how many to seed (0 to 420000);\n"
           "zoom: the window's zoom (0.1 to 50); pan: (x, y) of the active window, cells; start_time: the\n"
           "clock, seconds since midnight; switches: {item name or caption: True/False}. Sound effects\n"
           "are switched on (silently) unless switches says otherwise, as in the headless runner.")
      .def_static("load", &loadWorld, py::arg("path"),
                  "A world from a world file (.kestrelle), going on exactly as the run that saved it; path is\n"
                  "str, bytes or os.PathLike. OSError when the file cannot be read, ValueError when it is no\n"
                  "sound world file.")
      .def("save", &saveWorld, py::arg("path"),
           "Writes the world file (safely: the old file stays whole on failure) to path (str, bytes or\n"
           "os.PathLike); OSError on failure.")
      .def("run",
           [](PythonWorld& world, const py::object& ticks, const py::object& every, const py::object& callback)
               -> PythonWorld& {
             // Returning the same world allows chained calls such as
             // World(seed=1).run(5000).state_hash().
             run(world, ticks, every, callback);
             return world;
           },
           py::arg("ticks"), py::arg("every") = py::none(), py::arg("callback") = py::none(),
           py::return_value_policy::reference,
           "Runs `ticks` ticks (10 ms of the clock each) and returns the world. With a callback, calls\n"
           "callback(world) after every `every` ticks (default 1); returning False stops the run.\n"
           "Ctrl-C stops it between ticks with KeyboardInterrupt, at most 1024 ticks later.")
      .def_property_readonly("tick", [](PythonWorld& w) { return idle(w).tick(); }, "Ticks run since the world began.")
      .def_property_readonly("clock", [](PythonWorld& w) { return idle(w).clockSeconds(); },
                             "The clock, seconds since midnight.")
      .def_property_readonly("population", [](PythonWorld& w) { return idle(w).sim.population; },
                             "Organisms, as the last repaint and the births and deaths since counted them.")
      .def_property_readonly("plants", [](PythonWorld& w) { return idle(w).sim.plantCount; })
      .def_property_readonly("animals", [](PythonWorld& w) { return idle(w).sim.animalCount; })
      .def_property_readonly("listed", [](PythonWorld& w) { return idle(w).sim.liveList.size(); },
                             "Entries of the live list.")
      .def_property_readonly("deaths", [](PythonWorld& w) { return idle(w).sim.observation.events.deaths; },
                             "Deaths since the world began.")
      .def_property_readonly("matings", [](PythonWorld& w) { return idle(w).sim.observation.events.matings; })
      .def_property_readonly("clonings", [](PythonWorld& w) { return idle(w).sim.observation.events.clonings; })
      .def("state_hash", [](PythonWorld& w) { return idle(w).stateHash(); },
           "The hash of the whole state, 16 hexadecimal digits, as the headless runner's final line.")
      .def("organisms", [](PythonWorld& w) { return organismTable(idle(w).sim); },
           "The listed organisms as a NumPy structured array in list order: x, y, kind ('plant' or\n"
           "'animal'), age, lifespan, body_size, speed, top_speed, red, green, blue, display_colour,\n"
           "food, food_capacity, genome_length, organism_id, species_id.")
      .def("genome",
           [](PythonWorld& w, const py::handle& x, const py::handle& y) {
             const auto cell = readCell(x, y);
             // Checks both that the world is idle and that the cell holds an organism. The lock
             // stays held from here on, so the next line can use w.sim directly.
             organismCell(idle(w), cell);
             return genomeOf(w.sim, cell.first, cell.second);
           },
           py::arg("x"), py::arg("y"),
           "The genome of the organism in cell (x, y): {'units': uint16 array of code units, 'genes': a\n"
           "list of {'position', 'operation', 'operand', 'name', 'field', 'effect', 'next'}}.")
      .def("place", &placeOrganism, py::arg("genome"), py::arg("x"), py::arg("y"),
           "Puts a newborn with `genome` (text or code units) into the empty cell (x, y), developed as\n"
           "every newborn is; returns its organism id. An Organism is put down as the window's left\n"
           "click puts one down (with a little random food and nutrients).")
      .def("remove", &removeOrganism, py::arg("x"), py::arg("y"),
           "Kills the organism in cell (x, y); it counts as a death.")
      .def_property(
          "switches", [](PythonWorld& w) { return Switches{idle(w)}; }, &setSwitches, py::keep_alive<0, 1>(),
          "The switches by item name: read and set one (world.switches[name] = False), or assign a dict\n"
          "to set several. kestrelle.SWITCHES lists them with their captions and start states.")
      .def("population_history", [](PythonWorld& w) { return populationTable(idle(w).sim); },
           "The population history (ten samples per simulated second, older ones thinned) as a\n"
           "structured array: sequence, tick, seconds, clock, population, plants, animals, listed,\n"
           "deaths, matings, clonings.")
      .def("trait_history", [](PythonWorld& w) { return traitTable(idle(w).sim); },
           "The trait history, sampled with the population: tick, seconds and, for plants_ and\n"
           "animals_, count and each trait's _mean and _spread (body_size, top_speed, lifespan,\n"
           "genome_length, food_red, food_green, food_blue, food_capacity).")
      .def("phylogeny",
           [](PythonWorld& w, const py::object& path) { return exportText(w, path, "the phylogeny", phylogenyCsv); },
           py::arg("path") = py::none(),
           "The phylogeny as ALife Data Standard CSV text; also written to `path` when given.")
      .def("species",
           [](PythonWorld& w, const py::object& path) { return exportText(w, path, "the species", speciesCsv); },
           py::arg("path") = py::none(), "Every species ever founded as CSV text; also written to `path`.")
      .def("species_tree",
           [](PythonWorld& w, const py::object& path) {
             // The three exports differ only in the words and the text function they pass; the
             // optional writing to a file is shared in exportText.
             return exportText(w, path, "the species tree", speciesTreeNewick);
           },
           py::arg("path") = py::none(), "The species tree as Newick text; also written to `path`.")
      .def("__repr__", [](PythonWorld& w) {
        // Even the repr goes through idle, so printing a world whose ticks run in another thread
        // raises RuntimeError instead of showing numbers in motion.
        return "<kestrelle.World tick " + std::to_string(idle(w).tick()) + ", population " +
               std::to_string(w.sim.population) + ">";
      });
}
