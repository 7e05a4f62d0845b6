/*
 * Turns orvix-send's arguments into one SendCommandLine and supplies the help text. The checks run
 * in a fixed order: parse errors and repeated single-value options first, then help, then version,
 * then the names transfers, and last whether a send has any action. So --help wins over a missing
 * action but not over an unknown option, and option values are copied only after help and version
 * are settled.
 */
#include "cli/SendCommandLine.h"

#include "cmdline/OptionParser.h"

SendCommandLine ParseSendCommandLine(const std::vector<std::string>& arguments) {
  // Each entry gives an option's names and whether it takes a value; the later lookups use the
  // long name.
  const ParsedOptions parsed(arguments, {{{"port"}, true},
                                         {{"settings"}, true},
                                         {{"lirc-socket"}, true},
                                         {{"h", "help"}, false},
                                         {{"v", "version"}, false},
                                         {{"export-names"}, true},
                                         {{"import-names"}, true}});
  SendCommandLine line;
  // An empty error means parsing succeeded.
  line.error = parsed.Error();
  if (line.error.empty()) {
    // Repeats are checked only after parsing succeeded, so the first problem found is the one
    // reported.
    line.error = parsed.SingleValuesProblem(
        {"port", "settings", "lirc-socket", "export-names", "import-names"});
  }
  // Any problem settles the result before help or version is looked at.
  if (!line.error.empty()) {
    line.action = SendCommandLine::Action::Error;
    return line;
  }
  // Help comes before version when both are given.
  if (parsed.IsSet("help")) {
    line.action = SendCommandLine::Action::Help;
    return line;
  }
  if (parsed.IsSet("version")) {
    line.action = SendCommandLine::Action::Version;
    return line;
  }
  // Each value option appears at most once here, so front() is its only value.
  if (parsed.IsSet("port"))
    line.port = parsed.Values("port").front();
  if (parsed.IsSet("settings"))
    line.settings = parsed.Values("settings").front();
  if (parsed.IsSet("lirc-socket"))
    line.lircSocket = parsed.Values("lirc-socket").front();
  // Action words are kept as given; this function does not check their meaning.
  line.actions = parsed.Positional();
  const bool exporting = parsed.IsSet("export-names");
  // A names transfer returns from this branch, either as a transfer or as an error.
  if (exporting || parsed.IsSet("import-names")) {
    // Both transfers together are refused rather than one picked.
    if (exporting && parsed.IsSet("import-names")) {
      line.action = SendCommandLine::Action::Error;
      line.error = "give --export-names or --import-names, not both";
    } else if (!line.actions.empty()) {
      line.action = SendCommandLine::Action::Error;
      line.error = "--export-names and --import-names send nothing: give no action";
    } else {
      line.action =
          exporting ? SendCommandLine::Action::ExportNames : SendCommandLine::Action::ImportNames;
      // The file comes from whichever of the two options was given.
      line.namesFile = parsed.Values(exporting ? "export-names" : "import-names").front();
    }
    return line;
  }
  // With at least one action, action keeps its default, Send.
  if (line.actions.empty()) {
    line.action = SendCommandLine::Action::Error;
    line.error = "nothing to send: give at least one action";
  }
  return line;
}

// Only defaultSettings is put into the text; every other part is fixed.
std::string SendHelpText(const std::string& defaultSettings) {
  return "Usage: orvix-send [--port NAME] [--settings FILE] [--lirc-socket PATH] ACTION...\n"
         "       orvix-send [--settings FILE] --export-names CSV | --import-names CSV\n"
         "Sends command frames to the infrared controller, as Orvix does, one per action, in\n"
         "order. Actions:\n"
         "  channel N|NAME  select channel N (1 to 8), or the channel stored under NAME\n"
         "  key N|NAME      press key N (1 to 100), or the key stored under NAME on the\n"
         "                  channel of the last channel action before it; a key name needs\n"
         "                  one, since the controller's channel is not known otherwise (a key\n"
         "                  number needs none: the controller stays on its channel)\n"
         "  wait MS         wait MS milliseconds\n"
         "A number is always taken as a number. Put -- before an action word or name that\n"
         "begins with '-'. Nothing is sent unless every action is understood.\n"
         "\n"
         "Options:\n"
         "  --port NAME      the port: COMn, a name under /dev (ttyUSB0) or an absolute path,\n"
         "                   such as the link orvix-sim prints; default COM1. It is opened as\n"
         "                   Orvix opens it: for exclusive use, with a lock file, 9600 8N1.\n"
         "                   Or a port of a serial port server such as ser2net:\n"
         "                   tcp://HOST:PORT (raw TCP, the server's line settings) or\n"
         "                   rfc2217://HOST:PORT (Telnet with RFC 2217: 9600 8N1 set by us)\n"
         "  --settings FILE  read names from FILE; default " +
         defaultSettings +
         "\n"
         "  --export-names CSV  write the 8 channel names and 800 key names to CSV (UTF-8,\n"
         "                   columns 通道,按键,名称; the key empty for a channel's name)\n"
         "  --import-names CSV  store the names CSV gives, listing each change, all in one\n"
         "                   replacement of the settings file or none; a name the settings\n"
         "                   file cannot hold (not GBK, or longer than 2047 bytes) refuses\n"
         "                   the file with its line number\n"
         "  --lirc-socket PATH  when a running Orvix or orvixd holds the port, send through\n"
         "                   its lircd socket PATH (default $XDG_RUNTIME_DIR/orvix/lircd):\n"
         "                   keys go out on the channel of the channel action before them\n"
         "  -h, --help       print this help and exit\n"
         "  -v, --version    print the version and exit\n"
         "\n"
         "Exit status: 0 all sent; 64 bad option or action; 65 unknown or ambiguous name;\n"
         "69 port busy, missing or refusing its settings, or its server unreachable; 77 no\n"
         "permission for the port; 74 a write failed or the line stalled (a frame not sent\n"
         "whole within 1.8 s); 129, 130 or 143 stopped by SIGHUP, Ctrl+C or SIGTERM (the\n"
         "port let go). Example:\n"
         "  orvix-send --port /run/user/1000/orvix-sim channel 3 key 37 wait 500 key 电源\n";
}
