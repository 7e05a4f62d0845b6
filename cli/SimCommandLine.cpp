/*
 * Parses orvix-sim's arguments with QCommandLineParser into a SimCommandLine, and builds the
 * --help text. Each refusal returns as soon as it is found, in a fixed order: parser errors,
 * repeated or value-less options, stray arguments, then the --tcp checks. Help and version are
 * considered only after all of these pass. Option values are copied into the result only for a
 * run.
 */
#include "cli/SimCommandLine.h"

#include "cmdline/SingleValues.h"

#include <QCommandLineParser>

SimCommandLine ParseSimCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // An option with a value name takes a value; --json, -h and -v below are plain flags.
  const QCommandLineOption link(QStringLiteral("link"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption tcp(QStringLiteral("tcp"), QString(), QStringLiteral("PORT"));
  const QCommandLineOption json(QStringLiteral("json"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOptions({link, tcp, settings, json, help, version});

  SimCommandLine line;
  // Starting as Error lets every early return below report a refusal by setting error alone.
  line.action = SimCommandLine::Action::Error;
  // The parser takes the first argument for the program's name.
  if (!parser.parse(QStringList{QStringLiteral("orvix-sim")} + arguments)) {
    line.error = parser.errorText();
    return line;
  }
  line.error = SingleValuesProblem(parser, {&link, &tcp, &settings});
  if (!line.error.isEmpty())
    return line;
  // orvix-sim takes no positional arguments; only the first stray one is named.
  if (!parser.positionalArguments().isEmpty()) {
    line.error =
        QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().front());
    return line;
  }
  if (parser.isSet(tcp)) {
    bool number = false;
    // toUInt fails on "-1" or "abc", which are refused here; "70000" passes toUInt and is refused
    // by the bound.
    const uint port = parser.value(tcp).toUInt(&number);
    if (!number || port > 65535) {
      line.error = QStringLiteral("--tcp needs a port number from 0 to 65535, not '%1'")
                       .arg(parser.value(tcp));
      return line;
    }
    // The clash is checked only after the port itself is valid, so a bad port is what gets
    // reported when both are wrong.
    if (parser.isSet(link)) {
      line.error = QStringLiteral("--tcp and --link cannot be given together");
      return line;
    }
  }
  // Help wins over version when both are given; neither can override an error found above.
  if (parser.isSet(help)) {
    line.action = SimCommandLine::Action::Help;
  } else if (parser.isSet(version)) {
    line.action = SimCommandLine::Action::Version;
  } else {
    line.action = SimCommandLine::Action::Run;
    if (parser.isSet(link))
      line.link = parser.value(link);
    if (parser.isSet(tcp))
      line.tcp = static_cast<std::uint16_t>(parser.value(tcp).toUInt());
    if (parser.isSet(settings))
      line.settings = parser.value(settings);
    line.json = parser.isSet(json);
  }
  return line;
}

// Fills %1 and %2 in one arg call, so text in the paths that looks like %N is not replaced again.
QString SimHelpText(const QString& defaultLink, const QString& defaultSettings) {
  return QStringLiteral(
             "Usage: orvix-sim [--link PATH | --tcp PORT] [--settings FILE] [--json]\n"
             "Plays the infrared controller on a pseudo-terminal of its own: makes a link to the\n"
             "line, prints the link's path on the first line, then one line per frame that comes:\n"
             "the time, the bytes in hex and what the controller does, with the names stored in\n"
             "the settings file (read at each frame). Bytes that are no frame are shown as such;\n"
             "decoding starts over at the next 3E. Runs until Ctrl+C or SIGTERM, then removes\n"
             "its link. Start Orvix on it with: Orvix --port <the printed path>\n"
             "\n"
             "Options:\n"
             "  --link PATH      make the link at PATH (such as /dev/COM1, for root); default\n"
             "                   %1\n"
             "  --tcp PORT       serve TCP port PORT of 127.0.0.1 (0: one the system picks) in\n"
             "                   place of a pseudo-terminal, as a serial port server does in raw\n"
             "                   mode; prints tcp://127.0.0.1:PORT as the link. One sender at a\n"
             "                   time: others are disconnected at once\n"
             "  --settings FILE  read names from FILE; default %2\n"
             "  --json           print one JSON object per line: first {\"link\",\"device\"},\n"
             "                   then per frame \"time\", \"bytes\", \"kind\" (channel, key, "
             "invalid,\n"
             "                   incomplete), \"text\", and \"channel\", \"channelName\", "
             "\"key\",\n"
             "                   \"keyName\" where they apply (null when not known or not named)\n"
             "  -h, --help       print this help and exit\n"
             "  -v, --version    print the version and exit\n")
      .arg(defaultLink, defaultSettings);
}
