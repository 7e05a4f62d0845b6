#pragma once

#include "lirc/LircTarget.h"
#include "settings/IniSnapshot.h"

#include <QObject>

#include <array>
#include <mutex>
#include <optional>

class ControllerSession;

// The lircd server's target over a controller session: names from the session's settings file,
// sends handed to the session's thread. Made and destroyed on the session's thread; the server's
// thread calls it. The names are decoded when a client first asks for them, from the file as it
// was when they last changed.
class LircSessionTarget : public LircTarget {
 public:
  // Follows session's names from now on; session must outlive the target. Never throws but for
  // lack of memory.
  explicit LircSessionTarget(ControllerSession& session);

  // Returns the channels' stored names as last loaded (UTF-8). Never throws but for lack of memory.
  LircChannelNames ChannelNames() override;
  // Returns channel c's stored key names as last loaded (UTF-8). Never throws but for lack of
  // memory.
  LircKeyNames KeyNames(int c) override;
  // Queues send with the session on its thread; done is called there, with the session's reason
  // when a frame failed. Never throws.
  void Send(const LircKeySend& send, LircSendDone done) override;

 private:
  // Takes the settings file's reading of this moment, the names to be decoded from it; on the
  // session's thread.
  void Reload();

  ControllerSession& session_;
  QObject context_;                     // lives on the session's thread: queued calls run there
  std::mutex mutex_;                    // guards what follows
  std::optional<IniSnapshot> reading_;  // none while the session has no settings file
  // Decoded from reading_ at the first question; none until then.
  std::optional<LircChannelNames> channels_;
  std::array<std::optional<LircKeyNames>, kLircChannels> keys_;
};
