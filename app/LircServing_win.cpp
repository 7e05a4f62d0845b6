/*
 * Serves no lircd socket: the result is always null.
 */
#include "app/LircServing.h"

std::unique_ptr<QObject> ServeLirc(ControllerSession&, const std::optional<QString>&) {
  return nullptr;
}
