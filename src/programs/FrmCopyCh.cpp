// The COPY window.
#include "programs/FrmCopyCh.h"

#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/ModAccess.h"
#include "platform/Dialogs.h"

namespace ModFunc {

// A function-local static: one state for the whole program, so the side, source, destination marks
// and block choices survive closing and reopening the window, whatever the device.
CopyWindowState& copyWindowState()
{
    static CopyWindowState s;
    return s;
}

bool OutputBlocksLocked(int device, const CopyBlocks& b)
{
    // An admin unlock skips every lock check.
    if (ModAccess::IsAdminUnlocked(device))
        return false;
    struct Row
    {
        std::initializer_list<int> blocks;
        int bit;
    };
    // Each row ties output block indexes (as in OutputBlocks) to the lock bit that guards them:
    // gain and polarity share a bit, as do the high pass (4) and low pass (9) filters; MUTE (1)
    // has no row and never blocks a copy.
    const Row rows[] = {{{0, 2}, ModAccess::LockGainPolarity},
                        {{3}, ModAccess::LockPeakLimiter},
                        {{5}, ModAccess::LockPeq},
                        {{6}, ModAccess::LockCompressor},
                        {{8}, ModAccess::LockDelay},
                        {{7}, ModAccess::LockOutputFir},
                        {{9, 4}, ModAccess::LockHpLp}};
    // The first selected block whose bit is locked refuses the whole copy.
    for (const Row& r : rows)
        for (const int i : r.blocks)
            if (b[static_cast<std::size_t>(i)] && ModAccess::IsFunctionLocked(device, r.bit))
                return true;
    return false;
}

} // namespace ModFunc

namespace {

// Captions by block index; index 9 is empty on the inputs, where that button is hidden.
const char* const InputBlocks[10] = {
    "GAIN",       "MUTE",           "POLARITY", "NOISE GATE", "LOUDNESS FILTER",
    "PEQ FILTER", "RMS COMPRESSOR", "FIR",      "DELAY",      ""};
const char* const OutputBlocks[10] = {
    "GAIN",       "MUTE",           "POLARITY", "PEAK LIMITER", "HIGH PASS FILTER",
    "PEQ FILTER", "RMS COMPRESSOR", "FIR",      "DELAY",        "LOW PASS FILTER"};

// Layout values in the units AdminLook::Button takes; ControlStyle::px converts them for the
// window size.
constexpr int Left = 150;
constexpr int Pitch = 690;
constexpr int ChannelWidth = 600;
constexpr int BlockWidth = 2625;

} // namespace

FrmCopyCh::FrmCopyCh(int device, QWidget* parent)
    : QDialog(parent), device_(device), model_(deviceTable()[device].ModelType)
{
    setModal(true);
    setWindowTitle(QStringLiteral("COPY"));
    AdminLook::DarkPanel(this);

    LabelSelInpOut[0] = AdminLook::Button(this, QStringLiteral("INPUT"), Left, 150, 1200);
    LabelSelInpOut[1] = AdminLook::Button(this, QStringLiteral("OUTPUT"), Left + 1380, 150, 1200);
    AdminLook::Caption(this, QStringLiteral("SOURCE CHANNEL"), Left, 660, 3000);
    AdminLook::Caption(this, QStringLiteral("DESTINATION CHANNEL"), Left, 1440, 3000);
    AdminLook::Caption(this, QStringLiteral("COPY CHANNEL"), Left, 2220, 3000);
    for (int c = 0; c < 8; ++c) {
        LabelSrc[static_cast<std::size_t>(c)] =
            AdminLook::Button(this, QString(), Left + Pitch * c, 960, ChannelWidth);
        LabelDest[static_cast<std::size_t>(c)] =
            AdminLook::Button(this, QString(), Left + Pitch * c, 1740, ChannelWidth);
        // Clicking the current source changes nothing.
        connect(LabelSrc[static_cast<std::size_t>(c)], &UCButton::Click, this, [this, c] {
            if (c != ModFunc::copyWindowState().SourceChannel)
                SelectSource(c);
        });
        connect(LabelDest[static_cast<std::size_t>(c)], &UCButton::Click, this,
                [this, c] { ToggleDestination(c); });
    }
    for (int b = 0; b < 10; ++b) {
        // Blocks sit two per row, even indexes left and odd right. Example b = 5: x = 150 + 2625 +
        // 180 = 2955, y = 2520 + 2 x 420 = 3360.
        LabelfCopy[static_cast<std::size_t>(b)] = AdminLook::Button(
            this, QString(), Left + (b % 2) * (BlockWidth + 180), 2520 + (b / 2) * 420, BlockWidth);
        connect(LabelfCopy[static_cast<std::size_t>(b)], &UCButton::Click, this,
                [this, b] { ToggleBlock(b); });
    }
    // The right edge of the eighth channel button: 150 + 7 x 690 + 600 = 5580; COPY and CANCEL are
    // right-aligned to it.
    const int right = Left + Pitch * 7 + ChannelWidth;
    ButtonCopy = AdminLook::Button(this, QStringLiteral("COPY"), right - 1200, 4770, 1200);
    ButtonCancel = AdminLook::Button(this, QStringLiteral("CANCEL"), right - 2580, 4770, 1200);
    connect(LabelSelInpOut[0], &UCButton::Click, this, [this] {
        if (ModFunc::copyWindowState().CopySide != 0)
            SelectSide(0);
    });
    connect(LabelSelInpOut[1], &UCButton::Click, this, [this] {
        if (ModFunc::copyWindowState().CopySide != 1)
            SelectSide(1);
    });
    connect(ButtonCopy, &UCButton::Click, this, &FrmCopyCh::Copy);
    connect(ButtonCancel, &UCButton::Click, this, &FrmCopyCh::reject);
    // The width adds the left margin again on the right: 5580 + 150.
    setFixedSize(ControlStyle::px(right + Left), ControlStyle::px(4770 + 345 + 180));

    // SelectSide runs first because it may clear marks of channels the model lacks and move the
    // source back to 0.
    const ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    SelectSide(s.CopySide);
    SelectSource(s.SourceChannel);
    for (int c = 0; c < 8; ++c)
        ShowDestination(c);
}

int FrmCopyCh::SideCount() const
{
    const auto& t = deviceTable();
    // The channel count comes from the device table for the side now chosen.
    return ModFunc::copyWindowState().CopySide == 0 ? t.InputCount[static_cast<std::size_t>(device_)]
                                                    : t.OutputCount[static_cast<std::size_t>(device_)];
}

ModFunc::CopyBlocks& FrmCopyCh::Blocks()
{
    ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    // Inputs and outputs keep separate block selections, so switching sides shows the other set.
    return s.CopySide == 0 ? s.CopyBlocksInput : s.CopyBlocksOutput;
}

void FrmCopyCh::SelectSide(int side)
{
    ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    s.CopySide = side;
    AdminLook::Light(LabelSelInpOut[0], side == 0);
    AdminLook::Light(LabelSelInpOut[1], side == 1);
    const bool out = side == 1;
    for (int b = 0; b < 10; ++b) {
        const char* caption = out ? OutputBlocks[b] : InputBlocks[b];
        // Model 10 shows its own caption for block 3 on the outputs.
        if (out && b == 3 && model_ == 10)
            caption = "PEAK/HARD LIMITER";
        UCButton* button = LabelfCopy[static_cast<std::size_t>(b)];
        button->eStatus(button->status(), QString::fromLatin1(caption));
        // The tenth block (LOW PASS FILTER) exists only on the outputs.
        button->setVisible(b < 9 || out);
        ShowBlockSelection(b);
    }
    const int count = SideCount();
    for (int c = 0; c < 8; ++c) {
        // Inputs are lettered A..H and outputs numbered 1..8, on both the source and the
        // destination rows.
        const QString caption = out ? QString::number(c + 1) : QString(QChar('A' + c));
        for (UCButton* button :
             {LabelSrc[static_cast<std::size_t>(c)], LabelDest[static_cast<std::size_t>(c)]}) {
            button->eStatus(button->status(), caption);
            button->setVisible(c < count);
        }
        // A channel the model lacks is neither copied from nor to.
        if (c >= count && s.DestinationMarks[static_cast<std::size_t>(c)]) {
            s.DestinationMarks[static_cast<std::size_t>(c)] = false;
            ShowDestination(c);
        }
    }
    if (s.SourceChannel >= count)
        SelectSource(0);
}

void FrmCopyCh::SelectSource(int channel)
{
    ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    // Every source button is darkened and then only the new one lit; the source can't be a
    // destination, so its mark is cleared.
    for (UCButton* b : LabelSrc)
        AdminLook::Light(b, false);
    s.SourceChannel = channel;
    AdminLook::Light(LabelSrc[static_cast<std::size_t>(channel)], true);
    if (s.DestinationMarks[static_cast<std::size_t>(channel)]) {
        s.DestinationMarks[static_cast<std::size_t>(channel)] = false;
        ShowDestination(channel);
    }
}

void FrmCopyCh::ToggleDestination(int channel)
{
    ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    // The source channel can't be marked as a destination.
    if (channel == s.SourceChannel)
        return;
    s.DestinationMarks[static_cast<std::size_t>(channel)] =
        !s.DestinationMarks[static_cast<std::size_t>(channel)];
    ShowDestination(channel);
}

void FrmCopyCh::ShowDestination(int channel)
{
    AdminLook::Light(LabelDest[static_cast<std::size_t>(channel)],
                     ModFunc::copyWindowState().DestinationMarks[static_cast<std::size_t>(channel)]);
}

void FrmCopyCh::ShowBlockSelection(int block)
{
    AdminLook::Light(LabelfCopy[static_cast<std::size_t>(block)], Blocks()[static_cast<std::size_t>(block)]);
}

void FrmCopyCh::ToggleBlock(int block)
{
    ModFunc::CopyBlocks& b = Blocks();
    const bool on = !b[static_cast<std::size_t>(block)];
    b[static_cast<std::size_t>(block)] = on;
    ShowBlockSelection(block);
    // On the outputs the FIR and the two crossover filters move together.
    if (ModFunc::copyWindowState().CopySide == 1 && (block == 7 || block == 4 || block == 9)) {
        // The other two of the group follow the clicked one: turning block 4 on also turns 7 and 9
        // on, and turning it off turns all three off.
        const std::array<int, 2> others = block == 7   ? std::array{4, 9}
                                          : block == 4 ? std::array{7, 9}
                                                       : std::array{4, 7};
        for (const int o : others) {
            b[static_cast<std::size_t>(o)] = on;
            ShowBlockSelection(o);
        }
    }
}

void FrmCopyCh::Copy()
{
    ModFunc::CopyWindowState& s = ModFunc::copyWindowState();
    // Taken by value, so the copy loop works on the selection as it was when COPY was clicked.
    const ModFunc::CopyBlocks blocks = Blocks();
    const QString title = QStringLiteral("Can't Copy");
    auto refuse = [&](const char* text) {
        Dialogs::message(QString::fromLatin1(text), title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    };
    // The checks run in order: some block chosen, some destination among the model's channels,
    // input FIR lock, output locks, then confirmation; each refusal shows a warning and copies
    // nothing.
    if (std::none_of(blocks.begin(), blocks.end(), [](bool b) { return b; }))
        return refuse("Please select a parameter(s)");
    const int count = SideCount();
    bool anyDestination = false;
    // Marks beyond the model's channel count are not counted.
    for (int c = 0; c < count; ++c)
        anyDestination = anyDestination || s.DestinationMarks[static_cast<std::size_t>(c)];
    if (!anyDestination)
        return refuse("Please select a destination channel(s)");
    if (s.CopySide == 0 && blocks[7] && ModAccess::IsFunctionLocked(device_, ModAccess::LockInputFir) &&
        !ModAccess::IsAdminUnlocked(device_))
        return refuse("The FIR is locked");
    if (s.CopySide == 1 && ModFunc::OutputBlocksLocked(device_, blocks))
        return refuse("One or several parameters are locked");
    if (Dialogs::message(QStringLiteral("Are you sure?"),
                         s.CopySide == 0 ? QStringLiteral("Copy Input") : QStringLiteral("Copy Output"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;

    // The COPY button stays lit while the channels are copied.
    AdminLook::Light(ButtonCopy, true);
    if (s.CopySide == 0) {
        // Input channels are copied by their own index; output k is channel k + 8.
        for (int k = 0; k < count; ++k)
            if (s.DestinationMarks[static_cast<std::size_t>(k)])
                ModFunc::CopyChannel(device_, s.SourceChannel, k, blocks);
    } else {
        for (int k = 0; k < count; ++k)
            if (s.DestinationMarks[static_cast<std::size_t>(k)])
                ModFunc::CopyChannel(device_, s.SourceChannel + 8, k + 8, blocks);
        // The sum outputs follow their base outputs in the output modes that pair them.
        const int mode = ModVar::ImageOf(device_)[1611];
        struct Mirror
        {
            int model, mode, first, offset;
        };
        // Only the first matching model and mode applies. Example: model 9 in mode 3 with source
        // output 0 and destination 2 marked also copies channel 10 onto channel 12.
        for (const Mirror m : {Mirror{8, 1, 0, 10}, Mirror{9, 1, 0, 12}, Mirror{9, 3, 2, 10}}) {
            if (m.model != model_ || m.mode != mode)
                continue;
            for (const int j : {m.first, m.first + 1})
                if (s.DestinationMarks[static_cast<std::size_t>(j)])
                    ModFunc::CopyChannel(device_, s.SourceChannel + m.offset, j + m.offset, blocks);
            break;
        }
    }
    AdminLook::Light(ButtonCopy, false);
}
