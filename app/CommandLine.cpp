/*
 * Splits the program's arguments into Orvix's own options and the ones passed on to the toolkit.
 * ParseCommandLine walks the list once. It records the help and version flags, and it hands the
 * values of --port and --lirc-socket, given either as the next argument or after '=', to TakePort
 * and TakeSocket. Those two fill the CommandLine or set its error. The walk stops at the first
 * error, and the action is then chosen in the order error, help, version, run. LeftoverError words
 * a refusal of whatever the toolkit left, and HelpText builds the usage text.
 */
#include "app/CommandLine.h"

#include "link/NetworkPortName.h"
#include "link/PortNames.h"

namespace {

// These names are also the prefixes whose length plus one is cut off in the "=" form.
const QString kPortOption = QStringLiteral("--port");
const QString kSocketOption = QStringLiteral("--lirc-socket");

// Takes the socket's path into line, or says why it cannot.
void TakeSocket(const QString& path, CommandLine& line) {
  // The duplicate check comes first, so "--lirc-socket a --lirc-socket" reports "given twice"
  // rather than a missing path.
  if (line.lircSocket)
    line.error = QStringLiteral("--lirc-socket given twice");
  else if (path.isEmpty())
    line.error = QStringLiteral("--lirc-socket needs a path");
  else
    line.lircSocket = path;
}

// Takes the port name into line, or says why it cannot.
void TakePort(const QString& name, CommandLine& line) {
  // The stored port is the name exactly as given, even when ResolvePortName maps it to something
  // else.
  if (line.port) {
    line.error = QStringLiteral("--port given twice");
  } else if (name.isEmpty()) {
    line.error = QStringLiteral("--port needs a port name");
  } else if (IsNetworkPortName(name.toStdString())) {
    // A name that looks like a network port but fails to parse gets the network-specific message,
    // without trying the serial resolution.
    if (ParseNetworkPortName(name.toStdString()))
      line.port = name.toStdString();
    else
      line.error = QStringLiteral(
                       "'%1' is no network port: give tcp://HOST:PORT or "
                       "rfc2217://HOST:PORT, PORT 1 to 65535, an IPv6 address in [ ]")
                       .arg(name);
  } else if (ResolvePortName(name.toStdString()).empty()) {
    line.error =
        QStringLiteral("'%1' names no port: give COMn, a name under /dev or an absolute path")
            .arg(name);
  } else {
    line.port = name.toStdString();
  }
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  CommandLine line;
  bool help = false;
  bool version = false;
  // Once an error is set, the remaining arguments are neither examined nor passed on.
  for (qsizetype i = 0; i < arguments.size() && line.error.isEmpty(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      help = true;
    } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
      version = true;
    } else if (argument == kPortOption) {
      // ++i consumes the value, so "--port --help" takes "--help" as the port name, while a
      // trailing "--port" gets an empty name and the "needs a port name" error.
      TakePort(i + 1 < arguments.size() ? arguments[++i] : QString(), line);
    } else if (argument.startsWith(kPortOption + u'=')) {
      // "--port=COM3" yields "COM3" from mid(7), and "--port=" yields an empty name and the same
      // error.
      TakePort(argument.mid(kPortOption.size() + 1), line);
    } else if (argument == kSocketOption) {
      TakeSocket(i + 1 < arguments.size() ? arguments[++i] : QString(), line);
    } else if (argument.startsWith(kSocketOption + u'=')) {
      TakeSocket(argument.mid(kSocketOption.size() + 1), line);
    } else {
      // Unknown options and plain words land here unchanged, for the toolkit and then
      // LeftoverError.
      line.passOn << argument;
    }
  }
  // An error outranks help, so "--help --port" is refused rather than printing the usage.
  if (!line.error.isEmpty()) {
    line.action = CommandLine::Action::Error;
  } else if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

QString LeftoverError(const QStringList& leftover) {
  if (leftover.isEmpty())
    return {};
  const QString& first = leftover.first();
  // Only the first leftover is reported, and a leading '-' is what marks it as an option.
  if (first.startsWith(u'-'))
    return QStringLiteral("unknown option '%1'").arg(first);
  return QStringLiteral("unexpected argument '%1'").arg(first);
}

QString HelpText(const QString& settingsFile) {
  return QStringLiteral(
             "Usage: Orvix [--port NAME] [--lirc-socket PATH]\n"
             "The control panel of an eight-channel infrared controller on a serial line.\n"
             "\n"
             "  --port NAME    start with port NAME in place of COM1: COMn, a name under /dev\n"
             "                 (ttyUSB0) or an absolute path, such as the link orvix-sim prints,\n"
             "                 or a port of a serial port server such as ser2net: tcp://HOST:PORT\n"
             "                 (raw TCP) or rfc2217://HOST:PORT (Telnet with RFC 2217)\n"
             "  --lirc-socket PATH  while the port is open, serve lircd clients (irsend) on\n"
             "                 the socket PATH; default $XDG_RUNTIME_DIR/orvix/lircd\n"
             "  -h, --help     print this help and exit\n"
             "  -v, --version  print the version and exit\n"
             "\n"
             "Channel and key names are kept in %1\n")
      .arg(settingsFile);
}
