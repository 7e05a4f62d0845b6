/*
 * Runs a handler and shows any std::exception it throws in the error box.
 */
#include "core/Guarded.h"

#include <exception>

void RunGuarded(Reports& reports, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    reports.ShowException(QString::fromUtf8(e.what()));
  }
}
