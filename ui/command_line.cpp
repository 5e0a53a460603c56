#include "ui/command_line.h"

#include "ui/program_version.h"

#include <QCommandLineParser>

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
  return QStringLiteral("%1.%2.0.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

CommandLine parseCommandLine(const QStringList& arguments) {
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
  for (const QCommandLineOption& option : {help, version, seed, fast, paused}) parser.addOption(option);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A saved world (.kestrelle) to start with."),
                               QStringLiteral("[file]"));

  if (!parser.parse(arguments)) return usageError(parser.errorText());
  CommandLine result;
  if (parser.isSet(help)) {
    result.exitStatus = 0;
    // The first line names the program by how it was called, or by a placeholder before the
    // application exists.
    const QString text = parser.helpText();
    result.message = QStringLiteral("Usage: ") + kProgramName + text.mid(text.indexOf(QStringLiteral(" [options]")));
    return result;
  }
  if (parser.isSet(version)) {
    result.exitStatus = 0;
    result.message = kProgramName + QStringLiteral(" ") + programVersionText() + QStringLiteral("\n");
    return result;
  }
  if (parser.positionalArguments().size() > 1)
    return usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().at(1)));
  if (!parser.positionalArguments().isEmpty()) result.options.worldFile = parser.positionalArguments().first();
  if (parser.isSet(seed)) {
    const QString text = parser.value(seed);
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || text.startsWith(QLatin1Char('+')) || text.trimmed() != text)
      return usageError(QStringLiteral("bad value for --seed: '%1' (a whole number from 0 to "
                                       "18446744073709551615)").arg(text));
    result.options.seed = value;
  }
  result.options.fast = parser.isSet(fast);
  result.options.paused = parser.isSet(paused);
  return result;
}
