#include "serve/LircSessionTarget.h"

#include "core/ControllerSession.h"
#include "settings/GbkText.h"
#include "settings/IniFile.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"

#include <QMetaObject>

LircSessionTarget::LircSessionTarget(ControllerSession& session) : session_(session) {
  const auto reload = [this] { Reload(); };
  QObject::connect(&session_, &ControllerSession::NamesLoaded, &context_, reload);
  QObject::connect(&session_, &ControllerSession::ChannelLabelsChanged, &context_, reload);
  QObject::connect(&session_, &ControllerSession::KeyNamesChanged, &context_, reload);
  QObject::connect(&session_, &ControllerSession::KeyNameChanged, &context_, reload);
  Reload();
}

LircChannelNames LircSessionTarget::ChannelNames() {
  const std::lock_guard lock(mutex_);
  return channels_;
}

LircKeyNames LircSessionTarget::KeyNames(int c) {
  const std::lock_guard lock(mutex_);
  if (c < 1 || c > kLircChannels)
    return {};
  return keys_[static_cast<std::size_t>(c - 1)];
}

void LircSessionTarget::Send(const LircKeySend& send, LircSendDone done) {
  ControllerSession::ClientSend clientSend;
  clientSend.client = QString::fromStdString(send.origin);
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
          done(error.what());
        }
      },
      Qt::QueuedConnection);
}

void LircSessionTarget::Reload() {
  LircChannelNames channels;
  std::array<LircKeyNames, kLircChannels> keys;
  if (const IniFile* settings = session_.Settings()) {
    const IniSnapshot snapshot = settings->Snapshot();
    GbkDecoder gbk;
    for (int k = 0; k < kLircChannels; ++k) {
      const auto i = static_cast<std::size_t>(k);
      channels[i] = gbk.Decode(snapshot.ReadString(ChannelNamesSection(), ChannelNameEntry(k), ""))
                        .toStdString();
      const QByteArray section = KeyNamesSection(k);
      for (int n = 1; n <= kLircKeys; ++n) {
        keys[i][static_cast<std::size_t>(n - 1)] =
            gbk.Decode(snapshot.ReadString(section, KeyNameEntry(n), "")).toStdString();
      }
    }
  }
  const std::lock_guard lock(mutex_);
  channels_ = channels;
  keys_ = keys;
}
