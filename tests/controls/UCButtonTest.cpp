// Flat button, label combo and control scaling driven by mouse and keyboard.
#include "controls/UCButton.h"
#include "controls/ControlStyle.h"
#include "controls/ModResize.h"
#include "controls/UCCombo.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Grabs the whole widget on each call, so the pixel reflects what is drawn at that moment.
QColor pixelAt(QWidget& w, QPoint pt)
{
    return w.grab().toImage().pixelColor(pt);
}

void initButton(UCButton& b, int status, bool enabled = true)
{
    // The last two arguments are height and width in layout units (255 and 885), as the
    // screen-scale test works out.
    b.Initialize(QStringLiteral("ON"), 8, QString(), status, 0x141414, 0x000000, enabled, 255, 885);
}

} // namespace

TEST(UCButton, OnlyStatusOneLightsTheBody)
{
    struct Case
    {
        int status;
        quint32 fill;
        quint32 border;
    };
    // Only status 1 gives the lit fill with a border of the same colour; 0, 2 and -1 all fall back
    // to the grey fill and its border, so status is not read as a boolean.
    const Case cases[] = {
        {1, 0x1CA0FA, 0x1CA0FA}, {0, 0x646464, 0x836352}, {2, 0x646464, 0x836352}, {-1, 0x646464, 0x836352}};
    for (const Case& c : cases) {
        UCButton b;
        initButton(b, c.status);
        b.show();
        EXPECT_EQ(b.fillColour(), c.fill) << c.status;
        EXPECT_EQ(b.borderColour(), c.border) << c.status;
        // The body as drawn, away from the caption and the rounded corners.
        EXPECT_EQ(ControlStyle::toBgr(pixelAt(b, {b.width() / 8, b.height() / 2})), c.fill) << c.status;
    }
}

TEST(UCButton, ClickRaisedOnlyWhileEnabled)
{
    UCButton b;
    initButton(b, 0);
    b.show();
    QSignalSpy clicks(&b, &UCButton::Click);
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);

    b.eEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center());
    EXPECT_EQ(clicks.count(), 1);
    // While disabled, the pointer code drops to 0 and the cursor returns to the arrow, matching
    // the ignored click.
    EXPECT_EQ(b.pointerCode(), 0);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);

    // The owner keeps the state: a click never toggles the button by itself.
    b.eEnabled(true);
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center());
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(b.status(), 0);
}

TEST(UCButton, KeyboardSpaceAndEnterClick)
{
    UCButton b;
    initButton(b, 0);
    b.show();
    b.setFocus();
    QSignalSpy clicks(&b, &UCButton::Click);
    // Space and Return each emit one Click; Escape emits none.
    QTest::keyClick(&b, Qt::Key_Space);
    QTest::keyClick(&b, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(&b, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(UCButton, StatusRecentresCaptionButCaptionAloneDoesNot)
{
    UCButton b;
    initButton(b, 0);
    b.show();
    const int centre = b.width() / 2;
    EXPECT_NEAR(b.captionRect().center().x(), centre, 1);

    // eStatus sets the status and the caption together and lays the caption out again, centred.
    b.eStatus(1, QStringLiteral("LOW LATENCY"));
    EXPECT_NEAR(b.captionRect().center().x(), centre, 1);
    EXPECT_EQ(b.caption(), QStringLiteral("LOW LATENCY"));
    const int left = b.captionRect().left();

    // cCaption keeps the left edge, so a longer caption grows to the right instead of staying
    // centred.
    b.cCaption(QStringLiteral("LOW LATENCY ON"));
    EXPECT_EQ(b.captionRect().left(), left);
    EXPECT_EQ(b.caption(), QStringLiteral("LOW LATENCY ON"));
    EXPECT_EQ(b.status(), 1);
}

TEST(UCButton, CaptionSetBeforeTheWindowShowsKeepsItsLeftEdge)
{
    // Owners lay out and caption their buttons before their window first appears.
    QWidget window;
    // Parented to the window, which deletes it.
    auto* b = new UCButton(&window);
    initButton(*b, 0);
    const int left = b->captionRect().left();
    // The layout done when the window first shows must not recentre a caption that was changed
    // before it.
    b->cCaption(QStringLiteral("A MUCH LONGER CAPTION"));
    window.show();
    EXPECT_EQ(b->captionRect().left(), left);
    // A real change of size lays the caption out again, centred.
    b->resize(b->width() * 3, b->height());
    EXPECT_NEAR(b->captionRect().center().x(), b->width() / 2, 1);
}

TEST(UCButton, UninitialisedShowsDesignCaptionAndTooltip)
{
    UCButton b;
    // Without Initialize, the button shows its built-in tooltip, a caption, the grey fill and a
    // size of 945 × 315 units.
    EXPECT_EQ(b.toolTip(), QStringLiteral("Polarity"));
    EXPECT_EQ(b.captionRect().width() > 0, true);
    EXPECT_EQ(b.fillColour(), 0x646464u);
    EXPECT_EQ(b.size(), QSize(ControlStyle::px(945), ControlStyle::px(315)));
}

TEST(UCButton, InitializeSizesByLayoutUnitsAndScreenScale)
{
    // The size is fixed when Initialize runs, so the scale can be restored at once: 885 / 15 × 2 =
    // 118 and 255 / 15 × 2 = 34.
    ControlStyle::setScreenScale(2.0);
    UCButton b;
    initButton(b, 1);
    ControlStyle::setScreenScale(1.0);
    EXPECT_EQ(b.size(), QSize(118, 34)); // 885 x 255 units at twice 15 units a pixel
}

TEST(UCCombo, ClickOnlyWhileEnabledAndKeyboardOpens)
{
    UCCombo c;
    c.Initialize(QStringLiteral("IIR"), 8, QStringLiteral("mode"), 0x141414, 0xC0C0C0, true, 255, 1815);
    c.show();
    QSignalSpy clicks(&c, &UCCombo::Click);
    QTest::mouseClick(&c, Qt::LeftButton, {}, c.rect().center());
    EXPECT_EQ(clicks.count(), 1);

    c.setFocus();
    // Alt+Down and Space each emit Click, which makes three with the mouse click.
    QTest::keyClick(&c, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(&c, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3);

    // eEnabled(false) turns off clicks and keys but leaves the QWidget itself enabled.
    c.eEnabled(false);
    QTest::mouseClick(&c, Qt::LeftButton, {}, c.rect().center());
    QTest::keyClick(&c, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor);
    // Disabling the combo leaves the control itself enabled: only its click part is off.
    EXPECT_TRUE(c.isEnabled());
}

TEST(UCCombo, CentreLiftsCaptionFifteenUnitsAStep)
{
    ControlStyle::setScreenScale(3.0); // 15 units = 3 px, so a step is visible
    UCCombo c;
    c.Initialize(QStringLiteral("-24dB/oct LR"), 8, QString(), 0x141414, 0xC0C0C0, true, 255, 1815);
    const int top0 = c.captionRect().top();
    const int arrowTop = c.arrowRect().top();
    // Each step of Center moves the caption 15 units, which is 3 px at this scale: 1 moves it up,
    // -1 down and 0 back; the arrow stays where it is.
    c.Center(1);
    EXPECT_EQ(c.captionRect().top(), top0 - 3);
    c.Center(-1);
    EXPECT_EQ(c.captionRect().top(), top0 + 3);
    c.Center(0);
    EXPECT_EQ(c.captionRect().top(), top0);
    EXPECT_EQ(c.arrowRect().top(), arrowTop);
    EXPECT_EQ(c.captionRect().left(), ControlStyle::px(60));
    EXPECT_EQ(c.arrowRect().right() + 1, c.width() - ControlStyle::px(60));
    ControlStyle::setScreenScale(1.0);
}

TEST(UCCombo, UninitialisedShowsBypass)
{
    UCCombo c;
    EXPECT_EQ(c.caption(), QStringLiteral("Bypass"));
}

TEST(ModResize, ScaleControlPlacesByLayoutUnits)
{
    QWidget w;
    // The arguments after the scale are height, left, top and width in units, 15 to a pixel at
    // scale 1: 30 / 15 = 2, 60 / 15 = 4, 885 / 15 = 59 and 255 / 15 = 17. Scale 2 doubles each.
    ModResize::ScaleControl(w, 1.0f, 255, 30, 60, 885);
    EXPECT_EQ(w.geometry(), QRect(2, 4, 59, 17));
    ModResize::ScaleControl(w, 2.0f, 255, 30, 60, 885);
    EXPECT_EQ(w.geometry(), QRect(4, 8, 118, 34));
}

TEST(ControlStyle, CaptionsShowAmpersandsAsLabelsDo)
{
    struct Case
    {
        const char* caption;
        const char* shown;
    };
    // A doubled ampersand shows as one, a single one is dropped as a mnemonic marker, a trailing
    // one disappears, and an empty caption stays empty.
    const Case cases[] = {{"A&&B", "A&B"}, {"7&&8", "7&8"}, {"&Edit", "Edit"},
                          {"end&", "end"}, {"&&&&", "&&"},  {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ControlStyle::shownText(QString::fromLatin1(c.caption)), QString::fromLatin1(c.shown))
            << c.caption;
    // bgrColour reads the low byte as red, and toBgr packs it back the same way.
    EXPECT_EQ(ControlStyle::bgrColour(0x1CA0FA), QColor(0xFA, 0xA0, 0x1C));
    EXPECT_EQ(ControlStyle::toBgr(QColor(0xFA, 0xA0, 0x1C)), 0x1CA0FAu);
    ControlStyle::setScreenScale(0.0); // a broken screen query keeps controls usable
    EXPECT_EQ(ControlStyle::screenScale(), 1.0);
}
