// The service adjust panel of the edit window.
#include "device/EditAdjustPanel.h"

#include "controls/UCButton.h"
#include "device/FrmXRA8Parts.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QSignalBlocker>
#include <QSlider>

using EditParts::MakeCaption;
using EditParts::MakePanel;
using EditParts::MakeSlider;

// bytes_ refers to the caller's rows, which must outlive the panel; the panel writes every row it
// sends into them.
EditAdjustPanel::EditAdjustPanel(QWidget* page, EditAdjust::Rows& bytes) : bytes_(bytes)
{
    frame_ = MakePanel(page, QString(), 0, 30, 12315, 3735);
    static const int groupX[EditAdjust::RowCount] = {120, 2130, 4320, 6330, 8490};
    static const char* const names[EditAdjust::RowCount] = {"VZ_PFAtk", "VZ_PFRel", "IZ_PFAtk", "IZ_PFRel",
                                                            "VAdj_Val"};
    for (int r = 0; r < EditAdjust::RowCount; ++r) {
        auto* g = MakePanel(frame_, QString(), groupX[r], 60, 1905, 3555);
        labels_[static_cast<std::size_t>(r)] =
            MakeCaption(g, QStringLiteral("00 00 00"), 90, 120, 1695, 255, 0xFFFFFF, Qt::AlignCenter);
        const int xs[3] = {30, 630, 1230};
        for (int k = 0; k < 3; ++k) {
            // A slider's value is a position, not the byte: it runs 0..Maxima[k] and is read
            // through ByteAtPosition.
            QSlider* s = MakeSlider(g, Qt::Vertical, EditAdjust::Maxima[static_cast<std::size_t>(k)],
                                    xs[k] + 180, 450, 300, 2565);
            sliders_[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] = s;
            // Code sets the three values with signals blocked and writes the row once after.
            QObject::connect(s, &QSlider::valueChanged, frame_, [this, r](int) { sendRow(r); });
        }
        MakeCaption(g, QString::fromLatin1(names[r]), 0, 3030, 1905, 240, 0xC0C0C0, Qt::AlignCenter);
        // 0x295 is 661, the first DSP word SendRow writes, so each row's label names the word its
        // bytes go to.
        MakeCaption(g, QStringLiteral(" DSP60 - %1h").arg(QString::number(0x295 + r, 16)), 0, 3270, 1905, 240,
                    0xC0C0C0, Qt::AlignCenter);
    }
    auto* load = new UCButton(frame_);
    load->Initialize(QStringLiteral("Load Default"), 8, QString(), 0, 1315860, 0, true, 465, 1305);
    EditParts::MoveTo(load, 10920, 3150);
    QObject::connect(load, &UCButton::Click, frame_, [this] { loadDefaults(); });
    frame_->hide();
}

void EditAdjustPanel::bind(int device)
{
    device_ = device;
    auto& st = ModRxTx::state();
    // The caller's NoSendFlag is put back afterward, so a flag that was already raised stays
    // raised after the defaults are shown.
    const bool noSendBefore = st.NoSendFlag;
    st.NoSendFlag = true;
    showDefaults();
    st.NoSendFlag = noSendBefore;
}

void EditAdjustPanel::loadDefaults()
{
    // Any answer but Yes leaves the rows and sliders as they were.
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("Load Default"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    showDefaults();
}

void EditAdjustPanel::showDefaults()
{
    bytes_ = EditAdjust::Defaults;
    for (int r = 0; r < EditAdjust::RowCount; ++r) {
        for (int k = 0; k < 3; ++k) {
            QSlider* s = slider(k, r);
            // Without the blocker each setValue would send the row from partly updated sliders,
            // three times over; the row goes once, after all three are set.
            const QSignalBlocker block(s);
            // The default byte becomes a position through the same self-inverse mapping: byte 0x80
            // in column 2 sits at position 127.
            s->setValue(EditAdjust::ByteAtPosition(
                k, EditAdjust::Defaults[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]));
        }
        sendRow(r);
    }
}

void EditAdjustPanel::sendRow(int row)
{
    EditAdjust::Row& bytes = bytes_[static_cast<std::size_t>(row)];
    // The whole row is rebuilt from its three sliders, so moving one slider stores and sends all
    // three bytes.
    for (int k = 0; k < 3; ++k)
        bytes[static_cast<std::size_t>(k)] = EditAdjust::ByteAtPosition(k, slider(k, row)->value());
    EditParts::Caption* text = label(row);
    text->setText(QString::fromStdString(EditAdjust::RowText(bytes)));
    // repaint draws the label now rather than on a later pass of the event loop.
    text->repaint();
    EditAdjust::SendRow(device_, row, bytes);
}
