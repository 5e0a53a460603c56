/*
 * Turns Python arguments into the values a world starts from. Most are first written out as text
 * and passed to the command line's own readers, so both entrances accept the same forms and refuse
 * with the same message. Paths and plain integers go through Python's own conversions instead. A
 * refused value leaves as a Python exception, except in the integer reader, which reports its
 * outcome to the caller.
 */
#include "python/start_arguments.h"

#include "core/cell.h"
#include "simulation/command_line_words.h"

namespace py = pybind11;

namespace {
/// The value as the runner's command line would carry it.
std::string argumentText(const py::handle& value) { return py::str(value); }

[[noreturn]] void badValue(const char* option, const std::string& text, const std::string& expected) {
  throw py::value_error(badValueMessage(option, text, expected));
}

float readFloatArgument(const py::handle& value, const char* option, double low, double high) {
  const std::string text = argumentText(value);
  float read = 0;
  if (!readFloatWithin(text, low, high, read)) badValue(option, text, "");
  return read;
}
}  // namespace

// Lets os.fsencode turn the path into bytes. Only its TypeError is reworded to name the argument;
// other Python errors pass through unchanged.
std::string readPathArgument(const py::handle& path, const char* name) {
  py::bytes encoded;
  try {
    encoded = py::module_::import("os").attr("fsencode")(path);
  } catch (py::error_already_set& error) {
    if (!error.matches(PyExc_TypeError)) throw;
    throw py::type_error(std::string("bad type for ") + name + ": " + argumentText(py::repr(path)) +
                         " (a path: str, bytes or os.PathLike)");
  }
  std::string bytes = encoded;
  if (bytes.find('\0') != std::string::npos)
    throw py::value_error(std::string("bad value for ") + name + ": " + argumentText(py::repr(path)) +
                          " (a file name holds no NUL character)");
  return bytes;
}

IntegerRead readInteger(const py::handle& value, long long low, long long high, long long& read, std::string& text) {
  // Python's bool is a subclass of int, so without this test True would be read as 1.
  if (PyBool_Check(value.ptr())) return IntegerRead::NotAnInteger;
  // PyNumber_Index returns a new reference, which is taken over here, or null with a Python error
  // set.
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) {
    // The failure is reported by the return value, so the pending error must not linger into later
    // Python calls.
    PyErr_Clear();
    return IntegerRead::NotAnInteger;
  }
  text = argumentText(index);
  int overflow = 0;
  // A number too big for long long gives -1 and a nonzero overflow. The flag is needed because -1
  // could itself lie within the range.
  read = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  return overflow == 0 && read >= low && read <= high ? IntegerRead::Within : IntegerRead::Outside;
}

void throwOSError(const std::string& message) {
  // The error must be set first, since error_already_set takes up the one pending in the
  // interpreter.
  PyErr_SetString(PyExc_OSError, message.c_str());
  throw py::error_already_set();
}

uint64_t readWholeNumberArgument(const py::handle& value, const char* option, uint64_t largest) {
  const std::string text = argumentText(value);
  uint64_t read = 0;
  if (!readWholeNumber(text, largest, read)) badValue(option, text, wholeNumberRange(largest));
  return read;
}

std::pair<Rule, bool> readSwitchArgument(const py::handle& name, const py::handle& state) {
  std::string text = argumentText(name) + "=";
  // Python would write True as "True", so a bool is translated to the word the switch reader
  // takes.
  if (py::isinstance<py::bool_>(state)) text += state.cast<bool>() ? "on" : "off";
  else text += argumentText(state);
  std::pair<Rule, bool> setting;
  if (!readSwitchSetting(text, setting)) badValue("--set", text, "");
  return setting;
}

WorldStart readWorldStart(const py::object& seed, const py::object& plants, const py::object& animals,
                          const py::object& zoom, const py::object& pan, const py::object& startTime,
                          const py::object& switches) {
  WorldStart start;
  start.seed = readWholeNumberArgument(seed, "--seed", kLargestSeed);
  start.plants = readWholeNumberArgument(plants, "--plants", kWorldCells);
  start.animals = readWholeNumberArgument(animals, "--animals", kWorldCells);
  start.zoom = readFloatArgument(zoom, "--zoom", kLeastStartZoom, kMostStartZoom);
  // A string is a sequence too: "12" has length 2 and would otherwise pass as the pair 1 and 2.
  if (!py::isinstance<py::sequence>(pan) || py::isinstance<py::str>(pan) || py::len(pan) != 2)
    throw py::value_error("bad value for pan: " + argumentText(py::repr(pan)) + " (a pair (x, y) of cells)");
  const py::sequence panXY = pan;
  start.panX = readFloatArgument(panXY[0], "--pan-x", -kMostStartPan, kMostStartPan);
  start.panY = readFloatArgument(panXY[1], "--pan-y", -kMostStartPan, kMostStartPan);
  const std::string clockText = argumentText(startTime);
  // The end of the day is refused separately, which keeps the start time strictly below
  // kSecondsPerDay.
  if (!readNumberWithin(clockText, 0, kSecondsPerDay, start.startTime) || start.startTime == kSecondsPerDay)
    badValue("--start-time", clockText, "");
  if (!py::isinstance<py::dict>(switches))
    throw py::value_error("bad value for switches: " + argumentText(py::repr(switches)) +
                          " (a dict of item names or captions to True or False)");
  for (const auto& [name, state] : switches.cast<py::dict>()) start.switches.push_back(readSwitchArgument(name, state));
  return start;
}
