// The group windows driven as a user would, against simulated amplifiers.
#include "tests/groups/GroupTestSupport.h"

#include "controls/ControlStyle.h"
#include "core/Conversions.h"
#include "groups/FrmAddGroup.h"
#include "groups/FrmEditGroup.h"
#include "groups/FrmGroup.h"
#include "groups/GroupLook.h"
#include "groups/GroupWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

class GroupWindowsTest : public GroupTest
{
  protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        ControlStyle::setScreenScale(1.0);
        StartAmps(2);
        for (std::size_t i = 0; i < 2; ++i)
            deviceTable()[static_cast<int>(i) + 1].Name = "AMP " + std::to_string(i + 1);
        GroupWindows::InstallHooks();
    }
    void TearDown() override
    {
        GroupWindows::CloseAllGroupWindows();
        QApplication::processEvents();
        GroupTest::TearDown();
    }

    // A group of input 2 of device 2 (master) and input 0 of device 1, made in the add dialog.
    int AddInDialog(int bands)
    {
        BypassBands(2, 2, {4, 5, 6});
        BypassBands(1, 0, {4, 5, 6});
        FrmAddGroup dialog(false, 0);
        EXPECT_EQ(dialog.LabelTitleBar->text(), "Add Group");
        dialog.ClickTick(ToMemberSlot(2, 2));
        dialog.ClickTick(ToMemberSlot(1, 0));
        EXPECT_EQ(dialog.ComboFilterPEQUsed->count(), 4); // 0..3: three free bands each
        dialog.ComboFilterPEQUsed->setCurrentIndex(bands);
        emit dialog.ComboFilterPEQUsed->activated(bands);
        dialog.TextNameGroup->setText("Stage");
        dialogs_->queueAnswer(Dialogs::Answer::Yes);
        EXPECT_TRUE(dialog.ClickStore());
        return dialog.storedGroup();
    }

    // Group g's edit window opened at the given screen scale (null when it did not open).
    static FrmEditGroup* OpenEditAtScale(int g, double scale)
    {
        ControlStyle::setScreenScale(scale);
        GroupWindows::OpenGroupEditWindow(g);
        return FrmEditGroup::of(g);
    }
    static void Click(QWidget* w, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(w, b); }
    static void Enter(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(GroupWindowsTest, AddDialogCreatesTheGroupAndItsWindowShowsTheMembers)
{
    {
        FrmAddGroup empty(false, 0);
        dialogs_->queueAnswer(Dialogs::Answer::Yes);
        EXPECT_FALSE(empty.ClickStore());
        EXPECT_TRUE(
            dialogs_->sawMessage("Can't add new Group, please insert a channel in the Gruop List View"));
    }
    const int g = AddInDialog(2);
    ASSERT_EQ(g, 0);
    EXPECT_EQ(channelGroupTable()[g].Name, "Stage");
    EXPECT_EQ(channelGroupTable()[g].peqCount(), 2);
    EXPECT_TRUE(AmpSettings(0).groupBit(0));
    EXPECT_TRUE(AmpSettings(1).groupBit(2));

    GroupWindows::OpenGroupWindow(g);
    FrmGroup* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmGroup*>(top); f && f->group() == g)
            w = f;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LabelTitleBar->text(), "Group: Stage");
    ASSERT_EQ(w->shownRows(), 2);
    const FrmGroup::Row* master = w->row(ToMemberSlot(2, 2));
    const FrmGroup::Row* second = w->row(ToMemberSlot(1, 0));
    ASSERT_TRUE(master && second);
    EXPECT_LT(master->frame->y(), second->frame->y());
    EXPECT_EQ(master->name->text(), "AMP 2");
    EXPECT_EQ(master->iface->text(), "LAN");
    EXPECT_EQ(master->sync->text(), "Yes");

    // Row mute, then mute all from the mixed state unmutes everyone.
    Click(second->mute);
    EXPECT_TRUE(AmpImage(0)[ImageOffset::InputMutes] & 0x01);
    EXPECT_EQ(channelGroupTable()[g].Params.Mute, 2);
    EXPECT_EQ(w->ImgWinMute->text(), "MIX");
    Click(w->ImgWinMute);
    EXPECT_FALSE(AmpImage(0)[ImageOffset::InputMutes] & 0x01);
    Click(w->ImgWinMute);
    EXPECT_TRUE(AmpImage(0)[ImageOffset::InputMutes] & 0x01);
    EXPECT_TRUE(AmpImage(1)[ImageOffset::InputMutes] & 0x04);

    // Meter point from the Meter header's menu; the meters follow the poll's entry.
    w->MeterMenu->actions().at(1)->trigger();
    EXPECT_EQ(channelGroupTable()[g].meterPoint(), 1);
    EXPECT_EQ(w->MeterHeader->toolTip(), "VuMeter Before Compressor");
    ModEditGroup::PrintMeterInputGroup(1, 0, {-40, 0, -40}, false, true);
    EXPECT_EQ(second->meter->litSegments(), 9);
    EXPECT_TRUE(second->meter->limit());

    // Another user changes the member: "No" until the user synchronises it.
    Amp(0).WriteMemoryByte(SettingsOffset::GroupGain + 0, 20);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ModEditGroup::CheckGroupsSync();
    EXPECT_EQ(second->sync->text(), "No");
    dialogs_->queueAnswer(Dialogs::Answer::No);
    Click(second->sync);
    EXPECT_EQ(second->sync->text(), "No");
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    Click(second->sync);
    EXPECT_TRUE(dialogs_->sawMessage("PEQ Synchronize"));
    EXPECT_EQ(second->sync->text(), "Yes");
    EXPECT_EQ(AmpSettings(0)[SettingsOffset::GroupGain], channelGroupTable()[g].Params.Gain);

    // Collapse and expand.
    Click(w->ImgWinCollapse);
    EXPECT_EQ(w->height(), ControlStyle::px(450));
    Click(w->ImgWinCollapse);
    EXPECT_EQ(w->height(), ControlStyle::px(2 * 300 + 15 + 780 + 120));

    // Closing asks; No keeps the group, Yes deletes it and releases the amplifiers.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(channelGroupTable()[g].InUse);
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(dialogs_->sawMessage("Remove Group"));
    EXPECT_FALSE(channelGroupTable()[g].InUse);
    EXPECT_FALSE(AmpSettings(0).groupBit(0));
    EXPECT_FALSE(AmpSettings(1).groupBit(2));
}

TEST_F(GroupWindowsTest, EditWindowSendsGainDelayAndBandsToEveryMember)
{
    const int g = AddInDialog(2);
    GroupWindows::OpenGroupEditWindow(g);
    FrmEditGroup* e = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FrmEditGroup*>(top); f && f->group() == g)
            e = f;
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(channelGroupTable()[g].EditWindowOpen);
    EXPECT_TRUE(e->wide());
    EXPECT_EQ(e->LabelTitleBar->text(), "Edit Group: Stage");

    Enter(e->GainText, "-30.3");
    EXPECT_EQ(channelGroupTable()[g].Params.Gain, 41);
    EXPECT_EQ(AmpSettings(0)[SettingsOffset::GroupGain + 0], 41);
    EXPECT_EQ(AmpSettings(1)[SettingsOffset::GroupGain + 2], 41);
    EXPECT_EQ(e->Slider1->value(), 192 - 41);
    Enter(e->GainText, "loud");
    EXPECT_TRUE(dialogs_->sawMessage("Gain"));
    EXPECT_EQ(channelGroupTable()[g].Params.Gain, 41);

    Enter(e->TextDly, "12.5 ms");
    EXPECT_EQ(e->TextDly->text(), "12.5");
    const auto delayOf = [this](std::size_t amp, int c) {
        const DeviceSettings s = AmpSettings(amp);
        return (s[SettingsOffset::GroupDelayCoarseHigh + c] * 256 +
                s[SettingsOffset::GroupDelayCoarseLow + c]) *
                   96 +
               s[SettingsOffset::GroupDelayFine + c];
    };
    EXPECT_EQ(delayOf(0, 0), 1200);
    EXPECT_EQ(delayOf(1, 2), 1200);
    e->PressDelayButton(1); // "+" Adj
    e->ReleaseDelayButton();
    EXPECT_EQ(delayOf(0, 0), 1296);
    e->PressDelayButton(2); // "-" Fine
    e->ReleaseDelayButton();
    EXPECT_EQ(delayOf(1, 2), 1295);
    EXPECT_EQ(e->LabelMaxDelay->text(), "300.989");
    e->DelayItemSelected(1);
    EXPECT_EQ(e->TextDly->text(), "4.586");

    // Band 1: frequency typed, then a type that turns its gain editors off.
    FrmEditGroup::BandControls& band = e->Bands[1];
    EXPECT_TRUE(band.frame->isVisibleTo(e));
    EXPECT_FALSE(e->Bands[2].frame->isVisibleTo(e));
    Enter(band.freq, "2500");
    const DeviceImage im = AmpImage(0);
    const int db = channelGroupTable()[g].bandMap(1, ToMemberSlot(1, 0));
    EXPECT_EQ(im.cell(ImageOffset::InputPeqFreqHigh, 0, db) * 256 +
                  im.cell(ImageOffset::InputPeqFreqLow, 0, db),
              2500);
    Enter(band.gainText, "x");
    EXPECT_TRUE(dialogs_->sawMessage("PEQ Gain"));
    e->PEQItemSelected(1, 11);
    EXPECT_EQ(band.type->text(), "HP-2");
    EXPECT_FALSE(band.gain->isEnabled());
    EXPECT_EQ(
        AmpImage(1).cell(ImageOffset::InputPeqType, 2, channelGroupTable()[g].bandMap(1, ToMemberSlot(2, 2))),
        11);

    // Double clicks on the gain controls give 0 dB.
    QTest::mouseDClick(e->Slider1, Qt::LeftButton);
    EXPECT_EQ(AmpSettings(0)[SettingsOffset::GroupGain + 0], 131);
    QTest::mouseDClick(e->Bands[0].gain, Qt::LeftButton);
    EXPECT_EQ(channelGroupTable()[g].Params.GainCode[0] & 0x7F, 30);

    // A band point dragged to the graph's left edge and above its top: 20 Hz and +15 dB.
    Click(e->LabelCursor);
    ClickLabel* point = e->Bands[0].point;
    ASSERT_TRUE(point->isVisibleTo(e));
    const QPoint target = e->Picture->mapToGlobal(QPoint(-40, -40));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), point->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(point, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(point->mapFromGlobal(target)), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(point, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), point->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(point, &release);
    const GroupParams& p = channelGroupTable()[g].Params;
    EXPECT_EQ(p.FreqHi[0] * 256 + p.FreqLo[0], 20);
    EXPECT_EQ(p.GainCode[0] & 0x7F, 60);
    const int db0 = channelGroupTable()[g].bandMap(0, ToMemberSlot(1, 0));
    EXPECT_EQ(AmpImage(0).cell(ImageOffset::InputPeqGain, 0, db0) & 0x7F, 60);

    // Group EQ bypass goes to every member, always.
    Amp(0).ClearFrames();
    Click(e->LabelEqByp);
    EXPECT_EQ(e->LabelEqByp->text(), "OFF");
    EXPECT_TRUE(AmpImage(0)[ImageOffset::InputEqBypass] & 0x01);
    EXPECT_EQ(Amp(0).FrameCount(ModRxTx::CmdEqBypass), 1u);

    // Closing marks the edit window closed.
    e->close();
    EXPECT_FALSE(channelGroupTable()[g].EditWindowOpen);
}

// A band point stands on the grid line of its frequency, and a dropped point takes the nearest
// whole hertz, at picture widths where the lines fall on whole columns (a third of the width per
// decade).
TEST_F(GroupWindowsTest, BandPointsStandOnTheirGridLineAndDropOnTheNearestHertz)
{
    const int g = AddInDialog(2);
    GroupWindows::OpenGroupEditWindow(g);
    FrmEditGroup* e = FrmEditGroup::of(g);
    ASSERT_NE(e, nullptr);
    Click(e->LabelCursor);
    const GroupParams& p = channelGroupTable()[g].Params;
    auto centre = [](ClickLabel* point) { return point->x() + point->width() / 2; };

    struct Placed
    {
        int width;
        const char* hz;
        int column; // of the grid line at that frequency
    };
    for (const Placed c : {Placed{285, "200", 95}, Placed{285, "2000", 190}, Placed{294, "200", 98},
                           Placed{294, "2000", 196}, Placed{303, "200", 101}, Placed{303, "2000", 202}}) {
        e->Picture->resize(c.width, e->Picture->height());
        Enter(e->Bands[0].freq, c.hz);
        e->Redraw();
        ASSERT_TRUE(e->Bands[0].point->isVisibleTo(e));
        EXPECT_EQ(centre(e->Bands[0].point), c.column) << c.width << " px, " << c.hz << " Hz";
    }

    // Dropped on column x of a 285 px picture: 20 * 10^(3x / 285) Hz, to the nearest hertz.
    struct Dropped
    {
        int column;
        int hz;
    };
    e->Picture->resize(285, e->Picture->height());
    ClickLabel* point = e->Bands[0].point;
    for (const Dropped c : {Dropped{0, 20}, Dropped{40, 53}, Dropped{95, 200}, Dropped{100, 226},
                            Dropped{150, 759}, Dropped{190, 2000}, Dropped{200, 2549}, Dropped{285, 20000}}) {
        const QPoint target = e->Picture->mapToGlobal(QPoint(c.column, 10));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), point->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(point, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(point->mapFromGlobal(target)), QPointF(target),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(point, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), point->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(point, &release);
        EXPECT_EQ(p.FreqHi[0] * 256 + p.FreqLo[0], c.hz) << "column " << c.column;
    }
}

// Each level caption, in both columns, stands centred on the grid line it names (every second line
// from the top), within 60 twips, at both screen scales; the lines are read from the drawn picture, where
// grid or trace covers most of a row.
TEST_F(GroupWindowsTest, LevelCaptionsStandOnTheGridLinesTheyName)
{
    const int g = AddInDialog(2);
    const QStringList captions{"+30", "+20", "+10", " 0", "-10", "-20", "-30"};
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        FrmEditGroup* e = OpenEditAtScale(g, scale);
        ASSERT_NE(e, nullptr);
        const QImage& picture = e->Picture->image();
        std::vector<double> lines; // rows in the frame that holds the picture and the captions
        for (int y = 0; y < picture.height(); ++y) {
            int lit = 0;
            for (int x = 0; x < picture.width(); ++x)
                lit += (picture.pixel(x, y) & 0xFFFFFF) != 0;
            if (2 * lit > picture.width())
                lines.push_back(e->Picture->y() + y + 0.5);
        }
        ASSERT_EQ(lines.size(), 13u); // twelve divisions and the line just above the bottom edge
        const double tolerance = 60.0 / TwipsPerPixel * scale;
        // One column left of the picture, one right of it, each caption whole inside the frame.
        const QRect frame = e->Picture->parentWidget()->rect();
        for (const bool right : {false, true}) {
            for (int k = 0; k < captions.size(); ++k) {
                QLabel* caption = nullptr;
                for (QLabel* l :
                     e->Picture->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                    if (l->text() == captions[k] &&
                        (right ? l->x() > e->Picture->geometry().right() - 2 : l->x() < e->Picture->x()))
                        caption = l;
                ASSERT_NE(caption, nullptr) << captions[k].toStdString() << (right ? " right" : " left");
                const double centre = caption->y() + caption->height() / 2.0;
                EXPECT_NEAR(centre, lines[static_cast<std::size_t>(2 * k)], tolerance)
                    << captions[k].toStdString();
                const QRect text = caption->fontMetrics().boundingRect(caption->text());
                const int textLeft = right ? caption->x() + std::max(0, caption->indent())
                                           : caption->geometry().right() - text.width();
                EXPECT_GE(textLeft, 0) << captions[k].toStdString();
                EXPECT_LE(textLeft + text.width(), frame.width()) << captions[k].toStdString();
                if (!right) {
                    EXPECT_LE(caption->geometry().right(), e->Picture->x()) << captions[k].toStdString();
                }
            }
        }
        GroupWindows::CloseAllGroupWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GroupWindowsTest, GroupWithoutBandsOpensTheNarrowWindowAndFillingSendsNothing)
{
    const int g = AddInDialog(0);
    for (std::size_t i = 0; i < 2; ++i)
        Amp(i).ClearFrames();
    FrmEditGroup e(g);
    EXPECT_FALSE(e.wide());
    EXPECT_EQ(e.size(), QSize(ControlStyle::px(2625), ControlStyle::px(4740)));
    EXPECT_EQ(Amp(0).FrameCount() + Amp(1).FrameCount(), 0u);
}

TEST_F(GroupWindowsTest, EditDialogReordersRemovesAndRebuildsTheWindow)
{
    const int g = AddInDialog(1);
    GroupWindows::OpenGroupWindow(g);
    FrmAddGroup dialog(true, g);
    EXPECT_EQ(dialog.LabelTitleBar->text(), "Stage: Settings");
    EXPECT_EQ(dialog.ButtonStore->text(), "OK");
    dialog.ClickListItem(ToMemberSlot(1, 0));
    dialog.ClickMove(-1);
    EXPECT_EQ(dialog.selection().listed().front(), ToMemberSlot(1, 0));
    dialog.ClickTick(ToMemberSlot(2, 2)); // leaves the group
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    ASSERT_TRUE(dialog.ClickStore());
    EXPECT_FALSE(channelGroupTable()[g].isMember(ToMemberSlot(2, 2)));
    EXPECT_FALSE(AmpSettings(1).groupBit(2));
    EXPECT_EQ(AmpSettings(1)[SettingsOffset::GroupGain + 2], 131);
    EXPECT_EQ(ModAddGroup::CheckMasterDevice(g), ToMemberSlot(1, 0));

    // Cancel in edit mode asks first.
    FrmAddGroup again(true, g);
    dialogs_->queueAnswer(Dialogs::Answer::No);
    again.reject();
    EXPECT_TRUE(dialogs_->sawMessage("All the changes will be lost, do you want to continue?"));
}

TEST_F(GroupWindowsTest, ASixthEditWindowIsRefused)
{
    for (int k = 0; k < 5; ++k) {
        channelGroupTable()[k].InUse = true;
        channelGroupTable()[k].EditWindowOpen = true;
    }
    channelGroupTable()[6].InUse = true;
    GroupWindows::OpenGroupEditWindow(6);
    EXPECT_TRUE(
        dialogs_->sawMessage("Can't open new Edit Group window, max open Edit Group window number reached."));
    EXPECT_FALSE(channelGroupTable()[6].EditWindowOpen);
}

} // namespace

namespace {

// The first and last columns, from `from` to `to`, where light text is drawn in a picture.
std::pair<int, int> InkColumns(const QImage& picture, int from, int to)
{
    std::pair<int, int> ink{-1, -1};
    for (int x = from; x <= to; ++x)
        for (int y = 1; y < picture.height() - 1; ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 64)
                continue;
            if (ink.first < 0)
                ink.first = x;
            ink.second = x;
        }
    return ink;
}

// The box shows `value` whole, read from the box: it holds that text; its picture is the same with
// the cursor at the text's start and at its end (a text too long for the box scrolls to keep the
// cursor in view); and that picture carries the text's whole ink, as the same font draws it with
// room to spare, clear of the box's one-pixel border on both sides.
void ExpectShownWhole(QLineEdit* box, const QString& value)
{
    const std::string where = value.toStdString() + " in a box " + std::to_string(box->width()) + " px wide";
    EXPECT_EQ(box->text(), value);
    box->setCursorPosition(0);
    const QImage atStart = box->grab().toImage();
    box->end(false);
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(atStart, shown) << where;

    const auto [first, last] = InkColumns(shown, 1, shown.width() - 2);
    QImage alone(QFontMetrics(box->font()).horizontalAdvance(value) + 40, shown.height(),
                 QImage::Format_RGB32);
    alone.fill(Qt::black);
    {
        QPainter p(&alone);
        p.setFont(box->font());
        p.setPen(Qt::white);
        p.drawText(alone.rect(), Qt::AlignCenter, value);
    }
    const auto [aloneFirst, aloneLast] = InkColumns(alone, 0, alone.width() - 1);
    EXPECT_GT(first, 1) << where;
    EXPECT_LT(last, shown.width() - 2) << where;
    // A pixel either way: the two drawings may start at different fractions of a pixel.
    EXPECT_GE(last - first, aloneLast - aloneFirst - 1) << where;
}

// The texts of `candidates` that are widest in the box's font, with the first `count` of them.
template <typename T>
std::vector<T> Widest(const QLineEdit* box, const std::vector<T>& candidates,
                      const std::function<QString(const T&)>& text, std::size_t count)
{
    const QFontMetrics fm(box->font());
    int widest = 0;
    for (const T& c : candidates)
        widest = std::max(widest, fm.horizontalAdvance(text(c)));
    std::vector<T> out;
    for (const T& c : candidates)
        if (fm.horizontalAdvance(text(c)) == widest && out.size() < count)
            out.push_back(c);
    return out;
}

} // namespace

// Every value a box of the edit window can hold shows whole at both screen scales: the widest
// ones (found in the box's own font) and the five-digit frequencies users met cut.
TEST_F(GroupWindowsTest, BoxesShowTheirWidestValuesWhole)
{
    const int g = AddInDialog(2);
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        FrmEditGroup* e = OpenEditAtScale(g, scale);
        ASSERT_NE(e, nullptr);
        FrmEditGroup::BandControls& band = e->Bands[0];

        std::vector<int> hz{20, 3200, 12800, 20000};
        std::vector<int> every(20000 - 20 + 1);
        std::iota(every.begin(), every.end(), 20);
        for (int v : Widest<int>(
                 band.freq, every, [](const int& v) { return QString::number(v); }, 3))
            hz.push_back(v);
        for (const int v : hz) {
            Enter(band.freq, QString::number(v));
            ExpectShownWhole(band.freq, QString::number(v));
        }

        std::vector<std::pair<int, int>> typeCodes;
        for (int type = 0; type <= 16; ++type)
            for (int code = 0; code <= 100; ++code)
                typeCodes.emplace_back(type, code);
        const auto qText = [](const std::pair<int, int>& tc) {
            return QString::fromStdString(ModEditGroup::BandQText(tc.first, tc.second));
        };
        for (const auto& [type, code] : Widest<std::pair<int, int>>(band.q, typeCodes, qText, 3)) {
            e->PEQItemSelected(0, type);
            ModEditGroup::SetBandQCode(g, 0, code);
            ExpectShownWhole(band.q, qText({type, code}));
        }

        e->PEQItemSelected(0, 0);
        std::vector<int> gainCodes(ModEditGroup::BandSliderMax);
        std::iota(gainCodes.begin(), gainCodes.end(), 0);
        const auto gainText = [](const int& c) {
            return QString::fromStdString(ModEditGroup::BandGainText(c));
        };
        for (const int code : Widest<int>(band.gainText, gainCodes, gainText, 3)) {
            ModEditGroup::SetBandGainCode(g, 0, code);
            ExpectShownWhole(band.gainText, gainText(code));
        }

        std::vector<int> groupCodes(ModEditGroup::GainSliderMax);
        std::iota(groupCodes.begin(), groupCodes.end(), 0);
        const auto groupText = [](const int& c) {
            return QString::fromStdString(ModCommon::GroupGainCodeText(static_cast<std::uint8_t>(c)));
        };
        for (const int code : Widest<int>(e->GainText, groupCodes, groupText, 3)) {
            ModEditGroup::ApplyGroupGain(g, code);
            ExpectShownWhole(e->GainText, groupText(code));
        }

        Enter(e->TextDly, "400");
        ExpectShownWhole(e->TextDly, "300.989");
        e->DelayItemSelected(1);
        ExpectShownWhole(e->TextDly, "102.336");
        e->DelayItemSelected(0);

        GroupWindows::CloseAllGroupWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
