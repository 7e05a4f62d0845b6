/*
 * Starts a LircService on the given socket path or the default one, and sends each of its Problem
 * texts to standard error prefixed "Orvix: ". The returned service serves until it is destroyed.
 */
#include "app/LircServing.h"

#include "lirc/LircSocketPath.h"
#include "serve/LircService.h"
#include "settings/PathText.h"

#include <cstdio>

std::unique_ptr<QObject> ServeLirc(ControllerSession& session,
                                   const std::optional<QString>& socketPath) {
  LircServerOptions options;
  options.socketPath = socketPath ? TextToPath(*socketPath) : DefaultLircSocketPath();
  auto service = std::make_unique<LircService>(session, options);
  QObject::connect(service.get(), &LircService::Problem, [](const QString& text) {
    const QByteArray line = (QStringLiteral("Orvix: ") + text + u'\n').toLocal8Bit();
    // The text is written as raw local 8-bit bytes, so nothing in it is read as a format.
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
  });
  service->Start();
  return service;
}
