#pragma once

#include "cli/LineOutput.h"
#include "cli/SimulatedController.h"
#include "link/FrameDecoder.h"

#include <string>

class StoredNames;

// Prints what the controller does with each frame, one line each, on standard output.
class FrameReporter {
 public:
  // Words frames with names; json gives a JSON object per line. names must outlive the object.
  FrameReporter(const StoredNames& names, bool json) : controller_(names), json_(json) {}

  // Prints frame's line. Throws std::runtime_error when standard output takes it not whole.
  void Report(const DecodedFrame& frame);
  // Prints where the controller listens: link and device on the first line (JSON, or the link
  // alone), and on standard error how to start Orvix on it. Throws std::runtime_error as Report.
  void Announce(const std::string& link, const std::string& device);

 private:
  SimulatedController controller_;
  bool json_;
  LineOutput output_{stdout};
};
