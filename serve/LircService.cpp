/*
 * Keeps a lircd server running exactly while the session's port is open. Start ties FollowPort to
 * PortChanged and lines the two up at once, and the destructor drops the server before the target
 * it calls.
 */
#include "serve/LircService.h"

#include "core/ControllerSession.h"

LircService::LircService(ControllerSession& session, LircServerOptions options, QObject* parent)
    : QObject(parent), session_(session), options_(std::move(options)), target_(session) {}

void LircService::Start() {
  // UniqueConnection means a second Start adds no second call of FollowPort on each port change.
  connect(&session_, &ControllerSession::PortChanged, this, &LircService::FollowPort,
          Qt::UniqueConnection);
  FollowPort();
}

// The server goes first: its thread may still call the target.
LircService::~LircService() {
  server_.reset();
}

void LircService::FollowPort() {
  // Port open with no server, or closed with one, goes on; open with a server, or closed without
  // one, changes nothing.
  if (session_.PortOpen() == (server_ != nullptr))
    return;
  if (server_) {
    server_.reset();
    emit ServingChanged(false);
    return;
  }
  try {
    server_ = std::make_unique<LircServer>(target_, options_);
  } catch (const LircServerError& error) {
    emit Problem(QString::fromUtf8(error.what()));
    return;
  }
  emit ServingChanged(true);
}
