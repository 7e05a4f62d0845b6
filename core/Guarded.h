#pragma once

#include "core/Reports.h"

#include <functional>
#include <utility>

// Runs handler; an exception escaping it ends it and is shown in the standard error box. Never
// throws, so no exception unwinds through Qt's own frames.
void RunGuarded(Reports& reports, const std::function<void()>& handler);

// Returns a slot, taking no arguments, that runs handler through RunGuarded.
template <typename Handler>
auto Guarded(Reports& reports, Handler handler) {
  return [&reports, handler = std::move(handler)] { RunGuarded(reports, handler); };
}
