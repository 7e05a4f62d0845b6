/*
 * Bridges the lircd server's thread to a controller session. Names come from an IniSnapshot that
 * Reload takes on the session's thread when the session reports new names; each decoded list is
 * cached under mutex_ until the next Reload. Sends are copied and posted to context_, so the
 * session's send runs on its own thread.
 */
#include "serve/LircSessionTarget.h"

#include "core/ControllerSession.h"
#include "settings/GbkText.h"
#include "settings/IniFile.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"

#include <QMetaObject>

LircSessionTarget::LircSessionTarget(ControllerSession& session) : session_(session) {
  const auto reload = [this] { Reload(); };
  // context_ as receiver runs the lambda on its thread and drops these connections when the target
  // is destroyed.
  QObject::connect(&session_, &ControllerSession::NamesLoaded, &context_, reload);
  QObject::connect(&session_, &ControllerSession::ChannelLabelsChanged, &context_, reload);
  QObject::connect(&session_, &ControllerSession::KeyNamesChanged, &context_, reload);
  QObject::connect(&session_, &ControllerSession::KeyNameChanged, &context_, reload);
  Reload();
}

LircChannelNames LircSessionTarget::ChannelNames() {
  const std::lock_guard lock(mutex_);
  // The cache lasts until Reload resets it; with no reading, every name is an empty string.
  if (!channels_) {
    LircChannelNames channels;
    if (reading_) {
      GbkDecoder gbk;
      for (int k = 0; k < kLircChannels; ++k) {
        channels[static_cast<std::size_t>(k)] =
            gbk.Decode(reading_->ReadString(ChannelNamesSection(), ChannelNameEntry(k), ""))
                .toStdString();
      }
    }
    channels_ = channels;
  }
  return *channels_;
}

LircKeyNames LircSessionTarget::KeyNames(int c) {
  const std::lock_guard lock(mutex_);
  // c counts from 1: c = 1 reads keys_[0] and KeyNamesSection(0); 0 or values above kLircChannels
  // give empty names.
  if (c < 1 || c > kLircChannels)
    return {};
  std::optional<LircKeyNames>& keys = keys_[static_cast<std::size_t>(c - 1)];
  if (!keys) {
    LircKeyNames names;
    if (reading_) {
      const QByteArray section = KeyNamesSection(c - 1);
      GbkDecoder gbk;
      for (int n = 1; n <= kLircKeys; ++n) {
        names[static_cast<std::size_t>(n - 1)] =
            gbk.Decode(reading_->ReadString(section, KeyNameEntry(n), "")).toStdString();
      }
    }
    keys = names;
  }
  return *keys;
}

void LircSessionTarget::Send(const LircKeySend& send, LircSendDone done) {
  ControllerSession::ClientSend clientSend;
  clientSend.client = QString::fromStdString(send.origin);
  // The lircd channel counts from 1 and the session's from 0, so channel 3 becomes 2.
  clientSend.channel = send.channel - 1;
  clientSend.key = send.key;
  clientSend.frames = send.frames;
  clientSend.interval = send.interval;
  // The session is touched on its own thread only.
  QMetaObject::invokeMethod(
      &context_,
      [this, clientSend, done = std::move(done)] {
        try {
          session_.SendForClient(clientSend,
                                 [done](const QString& failure) { done(failure.toStdString()); });
        } catch (const std::exception& error) {
          // A throwing send is reported through done instead of escaping into the event loop.
          done(error.what());
        }
      },
      Qt::QueuedConnection);
}

void LircSessionTarget::Reload() {
  // Only the reading is taken here, on the session's thread: the names are decoded on the server's
  // thread once a client asks, so that none is decoded at start-up before the window is up.
  std::optional<IniSnapshot> reading;
  // The snapshot is taken before locking, so the server's thread waits only for the swap.
  if (const IniFile* settings = session_.Settings())
    reading = settings->Snapshot();
  const std::lock_guard lock(mutex_);
  reading_ = std::move(reading);
  // Clearing the caches makes the next question decode from the new reading.
  channels_.reset();
  for (std::optional<LircKeyNames>& keys : keys_)
    keys.reset();
}
