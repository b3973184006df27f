// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "app/throw_source.h"

namespace vardello {

namespace {

// Turns the window program's arguments into options, or into an exit status with the text to
// print. One reader serves two passes: ReadWindowCommandLine tolerates unknown options that may be
// Qt's, and CheckWindowCommandLine, for the arguments Qt has left over, rejects them. Both passes
// and the help text use the same Parser, so the options listed are the options accepted.
constexpr const char* kProgram = "vardello";

// The options are members because isSet and value are asked with the same objects that were added
// to the parser.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help{{"h", "help"}, "Show this help and exit."};
  QCommandLineOption version{{"v", "version"}, "Show the version and exit."};
  QCommandLineOption seed{
      "seed",
      "Seed the random source once from the unsigned 64-bit S, so that the same buttons "
      "throw the same dice as vardello-sim --seed S; tests are no longer reseeded from the "
      "clock.",
      "S"};
  QCommandLineOption replay{
      "replay",
      "Take every random throw from FILE, a recorded list of three dice a line, as "
      "vardello-sim --replay does. A test that runs out of throws stops there and says so.",
      "FILE"};

  Parser() {
    // Qt's own options are single-dash words (-platform, -reverse); read them as words, not
    // as bundles of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        "Opens the Vardello test bench: three dice thrown over and over, a scoreboard of\n"
        "the table game's categories and the range mapping experiment.");
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(seed);
    parser.addOption(replay);
  }
};

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

WindowCommandLine Read(const QStringList& arguments, bool qt_options_removed) {
  WindowCommandLine result;
  Parser p;
  // parse only reports failure, where process would print and exit by itself. It skips the first
  // argument as the program's name. The result is held back until help and version have been
  // answered.
  const bool parsed = p.parser.parse(arguments);
  // Fills the shared result and returns a copy, so that a caller can report and leave in one
  // statement.
  auto fail = [&](const std::string& message) {
    result.exit_status = 2;
    result.err = std::string(kProgram) + ": " + message + " (vardello --help lists the options)\n";
    return result;
  };
  // Asking for help or the version is answered even beside options that are Qt's or wrong.
  if (p.parser.isSet(p.help)) {
    result.exit_status = 0;
    result.out = WindowHelpText();
    return result;
  }
  if (p.parser.isSet(p.version)) {
    result.exit_status = 0;
    result.out = WindowVersionText();
    return result;
  }
  if (!parsed) {
    // Before Qt has taken its options out, an unknown option may be one of them; any other
    // mistake (a missing value) is ours to report now.
    const bool only_unknown = !p.parser.unknownOptionNames().isEmpty() &&
                              p.parser.errorText().startsWith("Unknown option");
    // In the first pass "-platform xcb" is let through as an unknown option, while "--seed"
    // without a value is reported in either pass.
    if (qt_options_removed || !only_unknown) {
      QString error = p.parser.errorText();
      // The message goes on with a bracketed hint, so Qt's closing full stop is cut off.
      if (error.endsWith('.')) error.chop(1);
      return fail(Utf8(error));
    }
  }
  // Checked only in the second pass: in the first, the value of a Qt option, such as xcb after
  // -platform, still looks like a positional argument.
  if (qt_options_removed && !p.parser.positionalArguments().isEmpty()) {
    return fail("unexpected argument '" + Utf8(p.parser.positionalArguments().first()) +
                "': the window takes no file names but --replay's");
  }
  if (p.parser.isSet(p.seed) && p.parser.isSet(p.replay)) {
    return fail("--seed and --replay exclude each other: a replayed test draws no random numbers");
  }
  if (p.parser.isSet(p.seed)) {
    const std::string text = Utf8(p.parser.value(p.seed));
    const std::optional<std::uint64_t> seed = ParseSeed(text);
    // The text is quoted back as typed; a seed that does not parse ends the run with status 2
    // instead of falling back to another.
    if (!seed) return fail("--seed: '" + text + "' is not an unsigned 64-bit number");
    result.options.seed = seed;
  }
  if (p.parser.isSet(p.replay)) {
    const std::string path = Utf8(p.parser.value(p.replay));
    // Catches "--replay=", which parses as a given but empty value. The file itself is not opened
    // here.
    if (path.empty()) return fail("--replay: the file name is empty");
    result.options.replay_path = path;
  }
  return result;
}

}  // namespace

WindowCommandLine ReadWindowCommandLine(const QStringList& arguments) {
  return Read(arguments, false);
}

WindowCommandLine CheckWindowCommandLine(const QStringList& arguments) {
  return Read(arguments, true);
}

std::string WindowHelpText() {
  Parser p;
  QString text = p.parser.helpText();
  // Without an application object Qt cannot know the program's name.
  text.replace("<executable_name> [options]", "vardello [OPTIONS] [QT OPTIONS]");
  text +=
      "\n"
      "Qt's own options are passed on to Qt, for example -platform NAME, -display DISPLAY,\n"
      "-style STYLE, -geometry WxH+X+Y and -reverse.\n"
      "\n"
      "The window needs a display (DISPLAY or WAYLAND_DISPLAY); --help and --version do not.\n"
      "vardello-sim runs the same tests without a window.\n"
      "\n"
      "Exit status: 0 when the window was closed, or after --help and --version; 1 when there\n"
      "is no display to open the window on; 2 for a bad argument or replay file.\n";
  return Utf8(text);
}

std::string WindowVersionText() { return std::string(kProgram) + " " + VARDELLO_VERSION + "\n"; }

}  // namespace vardello
