/*
 * Turns the argument list into window options, or into a text with an exit status. One list of
 * QCommandLineOption serves twice: it feeds the parser that writes the help text, and it is
 * reshaped into OptionShape records for walkCommandLine, which does the reading. The answers come
 * in a fixed order: a mistake, a bad seed, help, version, and last the options to run with.
 */
#include "ui/command_line.h"

#include "simulation/command_line_words.h"
#include "ui/program_version.h"

#include <QCommandLineParser>

#include <string>
#include <vector>

namespace {
const QString kProgramName = QStringLiteral("kestrelle");

CommandLine usageError(const QString& problem) {
  CommandLine result;
  result.exitStatus = kUsageError;
  result.message = kProgramName + QStringLiteral(": ") + problem + QStringLiteral("\n(see --help)\n");
  return result;
}
}  // namespace

QString programVersionText() {
  // The third part is a fixed 0: major 1, minor 0 and revision 3 give 1.0.0.3.
  return QStringLiteral("%1.%2.0.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

CommandLine parseCommandLine(const QStringList& arguments) {
  // Used for its help text alone; the arguments are never handed to it.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("An artificial-life simulation: plants and animals evolve on a 700 x 600 torus.\n"
                     "The Run menu pauses (Space), runs single ticks (.) and switches between normal and\n"
                     "fast speed; kestrelle_headless runs the same world without a window."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this text."));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the program's version."));
  const QCommandLineOption seed(QStringLiteral("seed"),
                                QStringLiteral("Seed of the random source, a whole number from 0 to "
                                               "18446744073709551615, for a start that can be repeated "
                                               "(default: from the time of day)."),
                                QStringLiteral("S"));
  const QCommandLineOption fast(QStringLiteral("fast"), QStringLiteral("Start at fast speed."));
  const QCommandLineOption paused(QStringLiteral("paused"), QStringLiteral("Start paused."));
  const QList<QCommandLineOption> options = {help, version, seed, fast, paused};
  parser.addOptions(options);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A saved world (.kestrelle) to start with."),
                               QStringLiteral("[file]"));

  // The walk is the headless runner's, so that both programs take and refuse the same words.
  std::vector<std::string> names;  // "--seed" and "-h", kept alive for the shapes' views
  // Each option adds at most two names, so five options get room for ten. A short std::string can
  // keep its characters inside the object, so moving it would leave the string_views in shapes
  // dangling.
  names.reserve(2 * std::size_t(options.size()));  // no reallocation may move them
  std::vector<OptionShape> shapes;
  for (const QCommandLineOption& option : options) {
    // The long name names the option; a one-letter name is its alias.
    const QStringList given = option.names();
    // Appended, not concatenated: GCC 12 reports a -Wrestrict false positive (GCC bug 105329) there.
    const std::string_view name = names.emplace_back("--").append(given.last().toStdString());
    // help has the names h and help, which give --help and the alias -h; seed has one name and
    // gets an empty alias.
    const std::string_view alias =
        given.size() > 1 ? std::string_view(names.emplace_back("-").append(given.first().toStdString())) : std::string_view();
    // A value name marks an option that takes a value; here that is seed alone.
    shapes.push_back({name, !option.valueName().isEmpty(), alias});
  }
  std::vector<std::string> words;
  for (qsizetype i = 1; i < arguments.size(); ++i) words.push_back(arguments[i].toStdString());
  const WalkedCommandLine walked = walkCommandLine({words.begin(), words.end()}, shapes, 1);
  if (!walked.mistake.empty()) return usageError(QString::fromStdString(walked.mistake));

  CommandLine result;
  bool helpGiven = false, versionGiven = false;
  for (const GivenOption& given : walked.options) {
    if (given.name == "--help") helpGiven = true;
    else if (given.name == "--version") versionGiven = true;
    else if (given.name == "--fast") result.options.fast = true;
    else if (given.name == "--paused") result.options.paused = true;
    else if (given.name == "--seed") {
      uint64_t value = 0;
      // The return is inside the loop, so a refused seed is a usage error even beside --help.
      if (!readWholeNumber(given.value, kLargestSeed, value))
        return usageError(QString::fromStdString(badValueMessage(given.name, given.value, wholeNumberRange(kLargestSeed))));
      result.options.seed = value;
    }
  }
  // Looked at only after the loop, so the order of the words does not matter and --help wins over
  // --version.
  if (helpGiven) {
    result.exitStatus = 0;
    // The first line names the program by how it was called, or by a placeholder before the
    // application exists.
    const QString text = parser.helpText();
    // Keeping the text from " [options]" on drops the start of the parser's usage line, name
    // included.
    result.message = QStringLiteral("Usage: ") + kProgramName + text.mid(text.indexOf(QStringLiteral(" [options]")));
    return result;
  }
  if (versionGiven) {
    result.exitStatus = 0;
    result.message = kProgramName + QStringLiteral(" ") + programVersionText() + QStringLiteral("\n");
    return result;
  }
  // exitStatus stays unset on this path, which tells the caller to run the window; whether the
  // file exists is not checked here.
  if (!walked.positional.empty()) result.options.worldFile = QString::fromStdString(std::string(walked.positional.front()));
  return result;
}
