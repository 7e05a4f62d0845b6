#include <QCoreApplication>

#include <gtest/gtest.h>

// The session's timers and queued calls need an application object; no display.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
