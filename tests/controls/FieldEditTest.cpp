// Fitting a text box's font to the widest values it holds, checked against what the box draws.
#include "controls/FieldEdit.h"
#include "controls/ControlStyle.h"

#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A box as the windows' black fields are: one-pixel border, no padding, centred text, 8 pt.
std::unique_ptr<QLineEdit> Box(int width)
{
    auto box = std::make_unique<QLineEdit>();
    box->setStyleSheet(QStringLiteral("background:#000; color:#fff; border:1px solid #828184; padding:0;"));
    box->setAlignment(Qt::AlignCenter);
    box->setFont(ControlStyle::font(8.0, false));
    box->resize(width, 19);
    return box;
}

// True when the box draws its text the same with the cursor at its start and at its end (a text
// too long for the box scrolls to keep the cursor in view), and draws it clear of its border: the
// columns just inside the border carry no text.
bool DrawnWhole(QLineEdit& box)
{
    box.setCursorPosition(0);
    const QImage atStart = box.grab().toImage();
    box.end(false);
    const QImage shown = box.grab().toImage();
    bool clear = true;
    for (int y = 1; y < shown.height() - 1; ++y)
        for (const int x : {1, shown.width() - 2})
            clear = clear && qGray(shown.pixel(x, y)) < 64;
    return shown == atStart && clear;
}

TEST(FieldEditTest, FontIsLoweredOnlyWhereTheWidestTextDoesNotFit)
{
    const QString widest = QStringLiteral("20000");
    struct Case
    {
        int width;
        bool wholeWidth;
        bool lowered;
    };
    for (const Case c :
         {Case{33, false, true}, Case{33, true, true}, Case{50, true, false}, Case{80, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " px" << (c.wholeWidth ? ", whole width" : ""));
        auto box = Box(c.width);
        if (c.wholeWidth)
            FieldEdit::useWholeWidth(*box);
        box->setText(widest);
        EXPECT_EQ(DrawnWhole(*box), !c.lowered);
        ASSERT_TRUE(FieldEdit::fitFont(*box, {QStringLiteral("1"), widest}));
        EXPECT_TRUE(DrawnWhole(*box));
        EXPECT_TRUE(FieldEdit::showsWhole(*box, widest));
        EXPECT_EQ(box->text(), widest);
        if (c.lowered)
            EXPECT_LT(box->font().pointSizeF(), 8.0);
        else
            EXPECT_EQ(box->font().pointSizeF(), 8.0);
    }
}

TEST(FieldEditTest, ABoxTooNarrowForTwoThirdsOfItsFontSaysSo)
{
    auto box = Box(16);
    EXPECT_FALSE(FieldEdit::fitFont(*box, {QStringLiteral("20000")}));
    EXPECT_GE(box->font().pointSizeF(), 8.0 * 2 / 3);
    EXPECT_FALSE(FieldEdit::showsWhole(*box, QStringLiteral("20000")));
}

} // namespace
