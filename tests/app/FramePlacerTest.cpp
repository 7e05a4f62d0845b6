#include "app/FramePlacer.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window placed by a FramePlacer whose frame the test decides, counting the placements.
struct PlacedWindow {
  PlacedWindow() {
    window.resize(200, 100);
    new FramePlacer(
        window,
        [this](QWidget& w, const QMargins& margins) {
          used.push_back(margins);
          w.move(300, 200);
        },
        [this](const QWidget&) { return frame; });
  }
  // Sends the window an event, as the window system does while it frames the window.
  void Event(QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&window, &event);
  }

  QWidget window;
  QMargins frame;
  std::vector<QMargins> used;
};

const QMargins kFrame(4, 20, 4, 4);

TEST(FramePlacer, PlacesAgainWhenTheFrameIsKnownEvenAfterTheFirstActivation) {
  PlacedWindow placed;
  placed.window.show();
  ASSERT_EQ(placed.used, std::vector<QMargins>{QMargins()});
  placed.Event(QEvent::WindowActivate);
  placed.Event(QEvent::UpdateRequest);
  EXPECT_EQ(placed.used.size(), 1u);
  // Nonsense reported while the window is being framed is no frame.
  placed.frame = QMargins(0, 0, -199, -99);
  placed.Event(QEvent::Move);
  EXPECT_EQ(placed.used.size(), 1u);
  placed.frame = kFrame;
  placed.Event(QEvent::UpdateRequest);
  EXPECT_EQ(placed.used, (std::vector<QMargins>{QMargins(), kFrame}));
  // Once placed by its frame, a change of the margins is left alone.
  placed.frame = QMargins(1, 1, 1, 1);
  placed.Event(QEvent::UpdateRequest);
  EXPECT_EQ(placed.used.size(), 2u);
}

TEST(FramePlacer, PutsRightAPlaceTakenForTheInsideButNotAnOperatorsMove) {
  PlacedWindow placed;
  placed.window.show();
  placed.frame = kFrame;
  placed.Event(QEvent::UpdateRequest);
  ASSERT_EQ(placed.used.size(), 2u);
  // The window manager put the inside at (300, 200): the frame is up and left by the margins.
  placed.window.move(QPoint(300, 200) - QPoint(kFrame.left(), kFrame.top()));
  placed.Event(QEvent::Move);
  EXPECT_EQ(placed.used.size(), 3u);
  EXPECT_EQ(placed.window.pos(), QPoint(300, 200));
  // The operator drags it away: it stays there.
  placed.window.move(500, 400);
  placed.Event(QEvent::Move);
  placed.window.move(QPoint(300, 200) - QPoint(kFrame.left(), kFrame.top()));
  placed.Event(QEvent::Move);
  EXPECT_EQ(placed.used.size(), 3u);
}

TEST(FramePlacer, AFrameKnownAtTheShowingPlacesOnce) {
  PlacedWindow placed;
  placed.frame = kFrame;
  placed.window.show();
  placed.frame = QMargins(1, 1, 1, 1);
  placed.Event(QEvent::UpdateRequest);
  EXPECT_EQ(placed.used, std::vector<QMargins>{kFrame});
}

TEST(FramePlacer, AWindowMovedBeforeItsFrameWasKnownIsPlacedAllTheSame) {
  // Only the window manager moves a window that it has not framed yet, by a rule of its own.
  PlacedWindow placed;
  placed.window.show();
  placed.window.move(500, 400);
  placed.frame = kFrame;
  placed.Event(QEvent::Move);
  EXPECT_EQ(placed.used.size(), 2u);
  EXPECT_EQ(placed.window.pos(), QPoint(300, 200));
}

}  // namespace
