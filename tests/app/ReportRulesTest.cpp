/*
 * Checks the title rule for reports and the full-stop rule for error-box text.
 */
#include "core/Reports.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportRules, ApplicationTitleComesFromTheExecutableName) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/orvix/Orvix", "Orvix"},
      {"C:/Tools/PANEL.EXE", "Panel"},
      {"/x/Ir.Tool.exe", "Ir"},
      {"relative/orvix", "orvix"},
      {"/x/.hidden", ""},
      {"/x/ABC", "Abc"},
      // A folder named in GBK bytes, which are not UTF-8: only the file name counts.
      {"/opt/\xBA\xEC\xCD\xE2/ORVIX.bin", "Orvix"},
  };
  // Paths go in as raw bytes. The title is the file name up to its first dot, with the first
  // letter upper-case and the rest lower-case. A name that starts with a dot gives an empty title.
  for (const auto& c : cases)
    EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

TEST(ReportRules, ErrorBoxAddsAFullStopAfterCharactersAboveIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Port Not Open", "Port Not Open."},
      {"Unable to open com port (Error: 5)", "Unable to open com port (Error: 5)"},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"Trailing blank ", "Trailing blank "},
      {"", ""},
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"串口坏", "串口坏."},
      {"A/", "A/."},
      {"A-", "A-"},
  };
  // A full stop is added only when the last character's code is above that of the full stop
  // itself. So '/' gets one, while '-', ')', '!', a blank and a full stop do not, and empty text
  // stays empty.
  for (const auto& c : cases)
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

}  // namespace
