#pragma once

#include "core/ControllerSession.h"
#include "core/StartupInputs.h"
#include "posix/PseudoTerminal.h"
#include "tests/support/RecordingReports.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

// A started session in a temporary executable folder with a pseudo-terminal as COM1 (open, on
// channel 1 after start-up, its frame read already); no window.
class SessionFixture {
 public:
  SessionFixture();
  ~SessionFixture();

  // Writes the settings file (GBK text); call before Start.
  void WriteSettings(const QString& content);
  // Makes the session and runs its start-up.
  ControllerSession& Start();

  QTemporaryDir folder;
  PseudoTerminal com1;
  StartupInputs inputs;
  RecordingReports reports;
  std::unique_ptr<ControllerSession> session;
};

// Runs the event loop until done() holds, at most 10 s; returns whether it did.
bool RunUntil(const std::function<bool()>& done);

// Returns the bytes of key n's frame and of channel k's (0..7) select frame.
std::string KeyFrame(int n);
std::string ChannelFrame(int k);
