/*
 * Parses the daemon's options into a DaemonCommandLine and supplies its help text. Checks run in a
 * fixed order: parser errors, SingleValuesProblem on the valued options, help, version, stray
 * arguments, then the values are copied and --hold-limit is checked. The first failure returns the
 * line with action Error and its message; options not given keep DaemonCommandLine's defaults.
 */
#include "daemon/DaemonCommandLine.h"

#include "cmdline/SingleValues.h"

#include <QCommandLineParser>

DaemonCommandLine ParseDaemonCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Descriptions are left empty: the help text comes from DaemonHelpText, not from the parser.
  const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("NAME"));
  const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption socket(QStringLiteral("lirc-socket"), QString(), QStringLiteral("PATH"));
  const QCommandLineOption listen(QStringLiteral("listen"), QString(), QStringLiteral("ADDRESS"));
  const QCommandLineOption hold(QStringLiteral("hold-limit"), QString(), QStringLiteral("S"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOptions({port, settings, socket, listen, hold, help, version});

  DaemonCommandLine line;
  // Returns line as it stands with Error set, so values copied before a refusal stay in it.
  const auto refuse = [&line](const QString& why) {
    line.action = DaemonCommandLine::Action::Error;
    line.error = why;
    return line;
  };
  // The parser takes the first argument for the program's name.
  if (!parser.parse(QStringList{QStringLiteral("orvixd")} + arguments))
    return refuse(parser.errorText());
  if (const QString problem =
          SingleValuesProblem(parser, {&port, &settings, &socket, &listen, &hold});
      !problem.isEmpty()) {
    return refuse(problem);
  }
  // Help wins over version and over stray arguments, but only after the parse and value checks
  // pass.
  if (parser.isSet(help)) {
    line.action = DaemonCommandLine::Action::Help;
    return line;
  }
  if (parser.isSet(version)) {
    line.action = DaemonCommandLine::Action::Version;
    return line;
  }
  if (!parser.positionalArguments().isEmpty())
    return refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments()[0]));
  if (parser.isSet(port))
    line.port = parser.value(port);
  if (parser.isSet(settings))
    line.settings = parser.value(settings);
  if (parser.isSet(socket))
    line.lircSocket = parser.value(socket);
  if (parser.isSet(listen))
    line.listen = parser.value(listen);
  if (parser.isSet(hold)) {
    bool number = false;
    // "abc" fails toInt; "0" and "3601" parse but fall outside 1..3600.
    line.holdLimitSeconds = parser.value(hold).toInt(&number);
    if (!number || line.holdLimitSeconds < 1 || line.holdLimitSeconds > 3600)
      return refuse(QStringLiteral("--hold-limit takes seconds, 1 to 3600"));
  }
  return line;
}

QString DaemonHelpText(const QString& defaultSettings, const QString& defaultSocket) {
  // %1 and %2 take the defaults passed in; the text is returned, not printed.
  return QStringLiteral(
             "Usage: orvixd [--port NAME] [--settings FILE] [--lirc-socket PATH]\n"
             "              [--listen [ADDR:]PORT] [--hold-limit S]\n"
             "Holds the infrared controller's port and lets lircd clients (irsend, test\n"
             "frameworks) send its keys: remote = channel (IR1 to IR8 or its stored name), code =\n"
             "key (1 to 100 or its stored name on that channel). Needs no display. Prints one "
             "line\n"
             "per frame sent; ends on SIGTERM or Ctrl+C, letting the port go.\n"
             "\n"
             "Options:\n"
             "  --port NAME         the port, as orvix-send takes it; default COM1\n"
             "  --settings FILE     take names from FILE; default %1\n"
             "  --lirc-socket PATH  serve the lircd socket at PATH; default %2\n"
             "  --listen [ADDR:]PORT  serve lircd's protocol on TCP too, on the loopback unless\n"
             "                      an address is given (lircd's usual port: 8765)\n"
             "  --hold-limit S      a key held with SEND_START repeats at most S seconds;\n"
             "                      default 30\n"
             "  -h, --help          print this help and exit\n"
             "  -v, --version       print the version and exit\n"
             "\n"
             "A held key repeats every 115 ms. Exit status: 0 ended by SIGTERM or Ctrl+C; 64 bad\n"
             "option; 69 port busy or missing, or the socket in use; 77 no permission for the\n"
             "port; 78 the settings file cannot be read.\n")
      .arg(defaultSettings, defaultSocket);
}
