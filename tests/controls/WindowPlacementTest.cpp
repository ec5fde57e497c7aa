// Window placement: the frame, title bar included, lies on the available screen area.
#include "controls/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using WindowPlacement::PlaceFrame;

// PlaceFrame takes the client size, the frame margins and a wanted top-left for the frame; the
// frame is 808x524 here, so in the third case it moves to 1280-808=472 and 30+770-524=276.
TEST(WindowPlacementTest, TheFrameIsMovedTheLeastOntoTheAvailableArea)
{
    // An available area below a 30-pixel panel, as desktops have.
    const QRect available(0, 30, 1280, 770);
    // Left 4, top 20, right 4, bottom 4; the frame size is the client size grown by these.
    const QMargins frame(4, 20, 4, 4); // title bar 20 high
    const struct
    {
        const char* name;
        QSize client;
        QPoint wanted;
        QPoint frameAt;
    } cases[] = {
        {"client placed at the screen corner: title bar above the top", {800, 500}, {-4, -20}, {0, 30}},
        {"already inside stays", {800, 500}, {100, 200}, {100, 200}},
        {"beyond the right and bottom edges", {800, 500}, {900, 600}, {472, 276}},
        {"wider than the area: left edge, title bar on screen", {1400, 500}, {200, -50}, {0, 30}},
        {"taller than the area: top edge", {600, 900}, {50, 300}, {50, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Too wide moves the frame to the left edge (x 0), and too tall moves it to the top edge
        // (y 30), leaving the other coordinate alone.
        const QRect placed = PlaceFrame(c.client, frame, c.wanted, available);
        EXPECT_EQ(placed.topLeft(), c.frameAt);
        EXPECT_EQ(placed.size(), c.client.grownBy(frame));
        // Containment can only hold when the frame fits the area.
        if (placed.width() <= available.width() && placed.height() <= available.height()) {
            EXPECT_TRUE(available.contains(placed));
        }
    }
}

// FitSize takes the wanted size, a minimum size, the frame and the area: 1600x900 shrinks to
// 1280-8 by 770-24 = 1272x746, 600x400 fits unchanged and 100x100 is raised to the 200x150
// minimum.
TEST(WindowPlacementTest, AResizableWindowOpensNoLargerThanTheArea)
{
    const QRect available(0, 30, 1280, 770);
    const QMargins frame(4, 20, 4, 4);
    EXPECT_EQ(WindowPlacement::FitSize({1600, 900}, {200, 150}, frame, available), QSize(1272, 746));
    EXPECT_EQ(WindowPlacement::FitSize({600, 400}, {200, 150}, frame, available), QSize(600, 400));
    EXPECT_EQ(WindowPlacement::FitSize({100, 100}, {200, 150}, frame, available), QSize(200, 150));
}

// The window starts with its frame partly off screen; KeepOnScreen is applied before show, and the
// frame is then checked against the screen's available geometry.
TEST(WindowPlacementTest, AWindowSetAtTheScreenCornerIsShownWithItsFrameOnScreen)
{
    QWidget window;
    window.setGeometry(-50, -40, 300, 200);
    WindowPlacement::KeepOnScreen(&window);
    window.show();
    QApplication::processEvents();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

} // namespace
