#pragma once

#include "lirc/LircTarget.h"

#include <QObject>

#include <array>
#include <mutex>

class ControllerSession;

// The lircd server's target over a controller session: names from the session's settings file,
// sends handed to the session's thread. Made and destroyed on the session's thread; the server's
// thread calls it.
class LircSessionTarget : public LircTarget {
 public:
  // Follows session's names from now on; session must outlive the target. Never throws but for
  // lack of memory.
  explicit LircSessionTarget(ControllerSession& session);

  // Returns the channels' stored names as last loaded (UTF-8). Never throws.
  LircChannelNames ChannelNames() override;
  // Returns channel c's stored key names as last loaded (UTF-8). Never throws.
  LircKeyNames KeyNames(int c) override;
  // Queues send with the session on its thread; done is called there, with the session's reason
  // when a frame failed. Never throws.
  void Send(const LircKeySend& send, LircSendDone done) override;

 private:
  // Reads every stored name again from the settings file; on the session's thread.
  void Reload();

  ControllerSession& session_;
  QObject context_;  // lives on the session's thread: queued calls run there
  std::mutex mutex_;
  LircChannelNames channels_;
  std::array<LircKeyNames, kLircChannels> keys_;
};
