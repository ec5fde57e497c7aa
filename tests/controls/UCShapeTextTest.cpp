// Numeric text box and spinner driven by typing, Enter, Escape, arrow clicks and the wheel.
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/ModCommon.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Sets the global ModCommon::DecimalComma for the guard's lifetime and puts the earlier value back
// in the destructor, so a test that switches the separator does not leak it into later tests.
struct DecimalCommaGuard
{
    // The member initializer runs before the body, so saved holds the old flag before it is
    // overwritten.
    explicit DecimalCommaGuard(bool comma) : saved(ModCommon::DecimalComma)
    {
        ModCommon::DecimalComma = comma;
    }
    ~DecimalCommaGuard() { ModCommon::DecimalComma = saved; }
    bool saved;
};

// The widget is shown so that focus and QTest key clicks reach its line edit; decimal is passed
// straight through, with 0 giving whole numbers and 1 allowing one separator in the tests below.
void initShapeText(UCShapeText& t, int decimal)
{
    t.Initialize(QStringLiteral("20000"), 0x141414, 0xFFFFFF, decimal, 0, true, 285, 885);
    t.show();
}

// Focus comes first because QTest key clicks go to the focused widget; the keys land at the
// cursor, so "999" typed after "20" gives "20999".
void typeInto(QLineEdit* edit, const QString& keys)
{
    edit->setFocus();
    QTest::keyClicks(edit, keys);
}

// Builds a purely vertical wheel event at the widget's centre and delivers it synchronously; in Qt
// 120 is one notch, so -240 is two notches down.
void wheel(QWidget* w, int delta)
{
    const QPointF pos = QRectF(w->rect()).center();
    QWheelEvent ev(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

} // namespace

// Enter submits: a number is sent trimmed through KeyPress, and anything else raises KeyPressError
// carrying a carriage return instead of the text.
TEST(UCShapeText, EnterHandsOverNumbersAndRefusesTheRest)
{
    struct Case
    {
        QString text;
        bool ok;
        QString sent;
    };
    // " 20 " shows the trimming; an empty caption and a lone minus are both refused.
    const Case cases[] = {
        {"1500", true, "1500"}, {" 20 ", true, "20"}, {"-3", true, "-3"},
        {"", false, "\r"},      {"-", false, "\r"},
    };
    for (const Case& c : cases) {
        // A fresh control for each case keeps each spy's count at zero when the case starts.
        UCShapeText t;
        initShapeText(t, 0);
        QSignalSpy ok(&t, &UCShapeText::KeyPress);
        QSignalSpy bad(&t, &UCShapeText::KeyPressError);
        t.cCaption(c.text);
        t.lineEdit()->setFocus();
        QTest::keyClick(t.lineEdit(), Qt::Key_Return);
        ASSERT_EQ(ok.count(), c.ok ? 1 : 0) << c.text.toStdString();
        ASSERT_EQ(bad.count(), c.ok ? 0 : 1) << c.text.toStdString();
        // The ASSERTs above guarantee that the chosen spy holds exactly one emission, so at(0) is
        // valid.
        const QSignalSpy& hit = c.ok ? ok : bad;
        EXPECT_EQ(hit.at(0).at(0).toString(), c.sent) << c.text.toStdString();
    }
}

// Every character typed passes through a filter; nothing is reported until Enter.
TEST(UCShapeText, TypingKeepsOnlyNumberKeys)
{
    UCShapeText t;
    initShapeText(t, 0);
    QSignalSpy ok(&t, &UCShapeText::KeyPress);
    QSignalSpy bad(&t, &UCShapeText::KeyPressError);
    t.cCaption(QString());
    // Trace: the leading '-' is kept, then 1, 2, 5 and 0; 'a', 'x' and the blank are dropped, '.'
    // and ',' are dropped because decimal is 0, and the final '-' is dropped because it is not
    // leading.
    typeInto(t.lineEdit(), QStringLiteral("-1a2.5,x 0-"));
    // Letters, blanks and separators are dropped; the minus only leads, once.
    EXPECT_EQ(t.text(), QStringLiteral("-1250"));
    EXPECT_EQ(ok.count() + bad.count(), 0);
    // The keypad Enter key submits just as Return does.
    QTest::keyClick(t.lineEdit(), Qt::Key_Enter);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral("-1250"));
}

// With one decimal and the comma locale, the first '.' or ',' becomes ',' and every later
// separator is dropped.
TEST(UCShapeText, DecimalSeparatorFollowsTheLocaleOnce)
{
    DecimalCommaGuard comma(true);
    UCShapeText t;
    initShapeText(t, 1);
    t.cCaption(QString());
    // Trace: 1, then '.' becomes ',', then 5; the second '.' is dropped; 2; the ',' is dropped; 7
    // gives "1,527".
    typeInto(t.lineEdit(), QStringLiteral("1.5.2,7"));
    EXPECT_EQ(t.text(), QStringLiteral("1,527"));
    QSignalSpy ok(&t, &UCShapeText::KeyPress);
    QTest::keyClick(t.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral("1,527"));
}

TEST(UCShapeText, EscapeIsDroppedLikeAnyOtherKey)
{
    UCShapeText t;
    initShapeText(t, 0);
    t.cCaption(QStringLiteral("20"));
    typeInto(t.lineEdit(), QStringLiteral("999"));
    QSignalSpy ok(&t, &UCShapeText::KeyPress);
    QSignalSpy bad(&t, &UCShapeText::KeyPressError);
    QTest::keyClick(t.lineEdit(), Qt::Key_Escape);
    // The typed text stays until the owner writes its value back; nothing is reported.
    EXPECT_EQ(t.text(), QStringLiteral("20999"));
    EXPECT_EQ(ok.count() + bad.count(), 0);
}

// Disabling swaps the text colour for grey 0x808080 and disables the line edit; enabling brings
// back the colour given to Initialize.
TEST(UCShapeText, DisablingGreysTheTextAndEnablingRestoresIt)
{
    UCShapeText t;
    t.Initialize(QStringLiteral("20"), 0x141414, 0x00FFFF, 0, 0, true, 285, 885);
    EXPECT_EQ(t.textColour(), 0x00FFFFu);
    t.eEnabled(false);
    EXPECT_EQ(t.textColour(), 0x808080u);
    EXPECT_FALSE(t.lineEdit()->isEnabled());
    t.eEnabled(true);
    EXPECT_EQ(t.textColour(), 0x00FFFFu);

    // Passing false for the enabled flag to Initialize starts the control grey.
    UCShapeText off;
    off.Initialize(QStringLiteral("20"), 0x141414, 0xFFFFFF, 0, 0, false, 285, 885);
    EXPECT_EQ(off.textColour(), 0x808080u);
}

// Initialize sets the range 2..48; SetValues clamps the number into it, stores it as both value
// and lastValue, keeps the text verbatim and emits no KeyUpDown.
TEST(UCTextUpDown, SetValuesClampsAndStaysSilent)
{
    UCTextUpDown u;
    u.Initialize(QStringLiteral("8"), 0, 0xC0C0C0, 0, true, 2, 48, 8, 285, 885);
    QSignalSpy steps(&u, &UCTextUpDown::KeyUpDown);
    // 100 is above the range and becomes the top, 48.
    u.SetValues(QStringLiteral("whatever"), 100);
    EXPECT_EQ(u.value(), 48);
    EXPECT_EQ(u.lastValue(), 48);
    EXPECT_EQ(u.text(), QStringLiteral("whatever"));
    // 0 is below the range and becomes the bottom, 2.
    u.SetValues(QStringLiteral("0"), 0);
    EXPECT_EQ(u.value(), 2);
    EXPECT_EQ(steps.count(), 0);
}

// Starts at 47, one below the top of 2..48, so that the second up click hits the limit.
TEST(UCTextUpDown, ArrowsWheelAndKeysStepWithinTheRange)
{
    UCTextUpDown u;
    u.Initialize(QStringLiteral("47"), 0, 0xC0C0C0, 0, true, 2, 48, 47, 285, 885);
    u.show();
    QSignalSpy steps(&u, &UCTextUpDown::KeyUpDown);

    // 47 to 48: one KeyUpDown carrying the new value.
    QTest::mouseClick(&u, Qt::LeftButton, {}, u.upArrowRect().center());
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.at(0).at(0).toInt(), 48);
    // At the top the arrow moves nothing and reports nothing.
    QTest::mouseClick(&u, Qt::LeftButton, {}, u.upArrowRect().center());
    EXPECT_EQ(steps.count(), 1);
    // The text is the owner's: a step leaves it alone.
    EXPECT_EQ(u.text(), QStringLiteral("47"));

    // The down click gives 47, and the two wheel notches give 46 and 45, for four emissions in
    // all; the last one and lastValue are 45.
    QTest::mouseClick(&u, Qt::LeftButton, {}, u.downArrowRect().center());
    wheel(&u, -240);
    ASSERT_EQ(steps.count(), 4);
    EXPECT_EQ(steps.at(3).at(0).toInt(), 45);
    EXPECT_EQ(u.lastValue(), 45);

    // The Up key in the line edit steps just as the arrow does, 45 to 46.
    u.lineEdit()->setFocus();
    QTest::keyClick(u.lineEdit(), Qt::Key_Up);
    EXPECT_EQ(u.value(), 46);
    EXPECT_EQ(steps.count(), 5);

    // While disabled, the wheel neither steps nor emits.
    u.eEnabled(false);
    wheel(&u, 120);
    EXPECT_EQ(steps.count(), 5);
}

// With range 0..100 and no decimals, digits, '+' and '-' pass silently; any other key raises
// KeyPressError with that character but is still inserted, and Enter sends the whole text
// unchecked.
TEST(UCTextUpDown, KeysOutsideTheSetAreReportedAndStillTyped)
{
    UCTextUpDown u;
    u.Initialize(QString(), 0, 0xC0C0C0, 0, true, 0, 100, 0, 285, 885);
    u.show();
    QSignalSpy ok(&u, &UCTextUpDown::KeyPress);
    QSignalSpy bad(&u, &UCTextUpDown::KeyPressError);
    typeInto(u.lineEdit(), QStringLiteral("1+2-"));
    EXPECT_EQ(bad.count(), 0);
    typeInto(u.lineEdit(), QStringLiteral("a."));
    ASSERT_EQ(bad.count(), 2);
    EXPECT_EQ(bad.at(0).at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(bad.at(1).at(0).toString(), QStringLiteral("."));
    EXPECT_EQ(u.text(), QStringLiteral("1+2-a."));
    QTest::keyClick(u.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(ok.count(), 1);
    EXPECT_EQ(ok.at(0).at(0).toString(), QStringLiteral("1+2-a."));
}

// Escape is reported as the single character 27, and the typed text stays.
TEST(UCTextUpDown, EscapeIsReportedAsARefusedKey)
{
    UCTextUpDown u;
    u.Initialize(QStringLiteral("5"), 0, 0xC0C0C0, 0, true, 0, 100, 0, 285, 885);
    u.show();
    QSignalSpy ok(&u, &UCTextUpDown::KeyPress);
    QSignalSpy bad(&u, &UCTextUpDown::KeyPressError);
    typeInto(u.lineEdit(), QStringLiteral("7"));
    QTest::keyClick(u.lineEdit(), Qt::Key_Escape);
    ASSERT_EQ(bad.count(), 1);
    EXPECT_EQ(bad.at(0).at(0).toString(), QString(QChar(27)));
    EXPECT_EQ(u.text(), QStringLiteral("57"));
    EXPECT_EQ(ok.count(), 0);
}

// With one decimal, both '.' and ',' become the locale separator and, unlike UCShapeText, every
// one is kept and none is reported.
TEST(UCTextUpDown, DecimalKeysBecomeTheLocaleSeparator)
{
    for (bool comma : {false, true}) {
        // The guard lives inside the loop body, so the flag is restored after each pass.
        DecimalCommaGuard guard(comma);
        UCTextUpDown u;
        u.Initialize(QString(), 0, 0xC0C0C0, 1, true, 0, 100, 0, 285, 885);
        u.show();
        QSignalSpy bad(&u, &UCTextUpDown::KeyPressError);
        typeInto(u.lineEdit(), QStringLiteral("1.5,2"));
        EXPECT_EQ(u.text(), comma ? QStringLiteral("1,5,2") : QStringLiteral("1.5.2"));
        EXPECT_EQ(bad.count(), 0);
    }
}

// The colour restored on enabling is the one given to Initialize, here 0xC0C0C0.
TEST(UCTextUpDown, DisablingGreysTheText)
{
    UCTextUpDown u;
    u.Initialize(QStringLiteral("1"), 0, 0xC0C0C0, 0, true, 0, 10, 1, 285, 885);
    u.eEnabled(false);
    EXPECT_EQ(u.textColour(), 0x808080u);
    u.eEnabled(true);
    EXPECT_EQ(u.textColour(), 0xC0C0C0u);
}
