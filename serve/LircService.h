#pragma once

#include "lirc/LircServer.h"
#include "serve/LircSessionTarget.h"

#include <QObject>
#include <QString>

#include <memory>

class ControllerSession;

// The lircd server of a controller session, listening while the session holds its port and
// closed while the port is closed. On the session's thread.
class LircService : public QObject {
  Q_OBJECT

 public:
  // Will serve as options say whenever session's port is open; session must outlive the service.
  // Never throws.
  LircService(ControllerSession& session, LircServerOptions options, QObject* parent = nullptr);
  ~LircService() override;

  // Serves from now on, at once when the port is open. Never throws: a server that cannot listen
  // is told through Problem, and tried again at the port's next opening.
  void Start();

  // Returns whether the server is listening. Never throws.
  bool Serving() const noexcept { return server_ != nullptr; }
  // Returns the TCP port listened on, 0 when none. Never throws.
  int TcpPort() const noexcept { return server_ ? server_->TcpPort() : 0; }

 signals:
  // The server could not listen: text says where and why.
  void Problem(const QString& text);
  // The server started or stopped listening.
  void ServingChanged(bool serving);

 private:
  void FollowPort();

  ControllerSession& session_;
  LircServerOptions options_;
  LircSessionTarget target_;
  std::unique_ptr<LircServer> server_;
};
