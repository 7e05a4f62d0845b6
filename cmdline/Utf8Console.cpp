#include "cmdline/Utf8Console.h"

#include "OrvixVersion.h"
#include "cmdline/ConsoleBytes.h"
#include "cmdline/Utf8Text.h"

void Utf8Console::Print(std::FILE* stream, const std::string& text) {
  const std::string bytes = ConsoleBytes(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

void Utf8Console::Tell(const std::string& text) const {
  // Messages carry arguments, and names and paths they led to: no control character in them
  // reaches the terminal.
  Print(stderr, name_ + ": " + PrintableUtf8(text) + "\n");
}

int Utf8Console::Refuse(const std::string& why) const {
  Print(stderr, name_ + ": " + PrintableUtf8(why) + "\nTry '" + name_ + " --help'.\n");
  return usage_;
}

std::string Utf8Console::VersionLine() const {
  return name_ + " " + kOrvixVersion + "\n";
}
