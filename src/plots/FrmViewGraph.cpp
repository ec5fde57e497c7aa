// The "View All Graph" window: channel buttons, one input summed into each output, RESET ALL, over the
// all-channels plot.
#include "plots/FrmViewGraph.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "platform/Dialogs.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

// These are in layout units, like every geometry in this window.
constexpr double PlotLeft = 150, PlotTop = 270;
constexpr double MinWidth = 14085, MinHeight = 9645;
// These are the left edges of the eight sum buttons within an output row. They step by 870, except
// that the last step is 900.
constexpr std::array<double, 8> SumLefts{0, 870, 1740, 2610, 3480, 4350, 5220, 6120};

// Channels 0..7 are named A..H and channels 8..15 are named 1..8. For example, ch 10 gives "3".
QString ChannelName(int ch)
{
    return ch < 8 ? QString(QChar('A' + ch)) : QString::number(ch - 7);
}

void InitButton(UCButton* b, const QString& caption, double width)
{
    // Every button gets the same settings apart from its caption and width.
    b->Initialize(caption, 8, QString(), 0, 0x141414, 0, true, 285, static_cast<float>(width));
}

} // namespace

FrmViewGraph::FrmViewGraph(int device, int currentChannel, QWidget* parent) : QDialog(parent), device_(device)
{
    setWindowTitle(QStringLiteral("View All Graph"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);

    // The counts are clamped to 0..8 because the window has eight input and eight output slots.
    inputs_ = std::clamp(ModDevice::GetInputCount(device), 0, 8);
    outputs_ = std::clamp(ModDevice::GetOutputCount(device), 0, 8);

    plot_ = new UCPlotViewAll(this);
    plot_->setGeometry(ControlStyle::rect(PlotLeft, PlotTop, 15855, 4845));
    plot_->setViewState(&state_);
    frame10_ = new QWidget(this);
    frame10_->setAutoFillBackground(true);
    QPalette fp = frame10_->palette();
    fp.setColor(QPalette::Window, QColor(20, 20, 20));
    fp.setColor(QPalette::WindowText, QColor(192, 192, 192));
    frame10_->setPalette(fp);
    frame10_->setGeometry(ControlStyle::rect(120, 5220, 15855, 4275));

    auto* inLabel = new QLabel(QStringLiteral("INPUT"), frame10_);
    inLabel->setGeometry(ControlStyle::rect(90, 150, 900, 195));
    auto* outLabel = new QLabel(QStringLiteral("OUTPUT"), frame10_);
    outLabel->setGeometry(ControlStyle::rect(120, 750, 900, 195));
    for (QLabel* l : {inLabel, outLabel})
        l->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));

    btnReset_ = new UCButton(frame10_);
    InitButton(btnReset_, QStringLiteral("RESET ALL"), 1455);
    connect(btnReset_, &UCButton::Click, this, &FrmViewGraph::clickReset);

    // The selection must be loaded before the channel buttons read ViewShownFlags just below.
    ViewCurves::LoadSelection(device_, currentChannel, state_);
    // Buttons 0..7 form the input row at top 90. Buttons 8..15 run down the left edge, each at the
    // same top (1110+390*o) as its output's sum row.
    for (int i = 0; i < 16; ++i) {
        auto* b = new UCButton(frame10_);
        InitButton(b, QStringLiteral("CH ") + ChannelName(i), 735);
        if (i < 8)
            b->setGeometry(ControlStyle::rect(1050 + 870 * i, 90, 735, 285));
        else
            b->setGeometry(ControlStyle::rect(120, 1110 + 390 * (i - 8), 735, 285));
        b->eStatus(state_.ViewShownFlags[static_cast<std::size_t>(i)],
                   QStringLiteral("CH ") + ChannelName(i));
        // Buttons beyond the device's input or output count stay hidden.
        b->setVisible(i < 8 ? i < inputs_ : i - 8 < outputs_);
        connect(b, &UCButton::Click, this, [this, i] { clickChannel(i); });
        btnCh_[static_cast<std::size_t>(i)] = b;
    }
    plot_->Inizialize(device_);
    for (int o = 0; o < 8; ++o) {
        auto* row = new QWidget(frame10_);
        row->setGeometry(ControlStyle::rect(1050, 1110 + 390 * o, 7065, 285));
        row->setVisible(o < outputs_);
        rows_[static_cast<std::size_t>(o)] = row;
        for (int j = 0; j < 8; ++j) {
            auto* b = new UCButton(row);
            InitButton(b, QStringLiteral("+ CH-") + ChannelName(j), 735);
            b->setGeometry(ControlStyle::rect(SumLefts[static_cast<std::size_t>(j)], 0, 735, 285));
            b->setVisible(j < inputs_);
            connect(b, &UCButton::Click, this, [this, j, o] { clickSum(j, o); });
            btnIn_[static_cast<std::size_t>(o)][static_cast<std::size_t>(j)] = b;
        }
    }
    // lastOutput is the channel index of the last output row and is never below 8. For example, 4
    // outputs give 11 and a panelHeight of 1110+1170+285+240 = 2805; 0 outputs give 1635.
    const int lastOutput = std::max(outputs_, 1) + 7;
    const double panelHeight = 1110 + 390 * (lastOutput - 8) + 285 + 240;
    frame10_->resize(frame10_->width(), ControlStyle::px(panelHeight));
    // RESET ALL sits on the row of the input buttons, 120 units from the panel's right edge.
    btnReset_->move(ControlStyle::px(15855 - 1455 - 120), btnCh_[0]->y());
    // This syncs each output's row of sum buttons with its shown flag.
    for (int i = 0; i < inputs_; ++i)
        ShowChannelButton(i);
    for (int o = 0; o < outputs_; ++o)
        ShowChannelButton(8 + o);
    // The width is always 150+15855+180 = 16185, which is above MinWidth. For the height, 4
    // outputs give 5220+2805+480 = 8505, which is raised to MinHeight 9645.
    resize(ControlStyle::px(std::max(PlotLeft + 15855 + 180, MinWidth)),
           ControlStyle::px(std::max(5220 + panelHeight + 480, MinHeight)));
    RefreshView();
}

// Both sizes are floored at the minimum even when the window is smaller. The panel keeps its
// height and stays 480 units above the bottom, while the plot stretches to fill the space above
// it.
void FrmViewGraph::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const double w = std::max(ControlStyle::units(width()), MinWidth);
    const double h = std::max(ControlStyle::units(height()), MinHeight);
    const int plotWidth = ControlStyle::px(w - PlotLeft - 180);
    const int panelTop = ControlStyle::px(h - ControlStyle::units(frame10_->height()) - 480);
    const int plotHeight = panelTop - plot_->y() - ControlStyle::px(180);
    plot_->resize(plotWidth, plotHeight);
    frame10_->setGeometry(plot_->x(), panelTop, plotWidth, frame10_->height());
    btnReset_->move(plotWidth - btnReset_->width() - ControlStyle::px(120), btnReset_->y());
}

// The curves are rebuilt from state_ before the plot repaints.
void FrmViewGraph::RefreshView()
{
    ViewCurves::BuildViewCurves(device_, state_);
    plot_->RefreshPlot(device_);
}

void FrmViewGraph::ShowChannelButton(int ch)
{
    btnCh_[static_cast<std::size_t>(ch)]->eStatus(state_.ViewShownFlags[static_cast<std::size_t>(ch)],
                                                  QStringLiteral("CH ") + ChannelName(ch));
    // For an output channel, its row shows the stored sum selection while the output is shown, and
    // all-off otherwise.
    if (ch >= 8) {
        if (state_.ViewShownFlags[static_cast<std::size_t>(ch)] == 1)
            ShowSumButtons(ch - 8);
        else
            ShowSumButtonsOff(ch - 8);
    }
}

void FrmViewGraph::ShowSumButtons(int output)
{
    for (int j = 0; j < 8; ++j)
        sumButton(j, output)->eStatus(state_.InputSumSelection[static_cast<std::size_t>(j * 8 + output)],
                                      QStringLiteral("+ CH-") + ChannelName(j));
}

void FrmViewGraph::ShowSumButtonsOff(int output)
{
    for (int j = 0; j < 8; ++j)
        sumButton(j, output)->eStatus(0, QStringLiteral("+ CH-") + ChannelName(j));
}

void FrmViewGraph::clickChannel(int ch)
{
    std::int16_t& flag = state_.ViewShownFlags[static_cast<std::size_t>(ch)];
    // 1 - flag swaps a 0 and a 1.
    flag = static_cast<std::int16_t>(1 - flag);
    ShowChannelButton(ch);
    RefreshView();
}

void FrmViewGraph::clickSum(int input, int output)
{
    // When ToggleInputSum returns false, nothing is redrawn.
    if (!ViewCurves::ToggleInputSum(state_, input, output))
        return;
    ShowSumButtons(output);
    RefreshView();
}

void FrmViewGraph::clickReset()
{
    // Only a Yes answer goes on to reset.
    if (Dialogs::message(QStringLiteral("Are yuo sure?"), QStringLiteral("RESET ALL"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::None) != Dialogs::Answer::Yes)
        return;
    // After the reset, every visible channel and sum button re-reads the new state.
    ViewCurves::ResetSelection(device_, state_);
    for (int i = 0; i < inputs_; ++i)
        ShowChannelButton(i);
    for (int o = 0; o < outputs_; ++o)
        ShowChannelButton(8 + o);
    RefreshView();
}
