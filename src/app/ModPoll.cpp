// The status poll tick, its state, the off-line block and the poll timer.
#include "app/ModPoll.h"

#include "app/ModAutoUpdate.h"
#include "app/WindowHooks.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"

#include <QApplication>

#include <algorithm>

namespace ModPoll {

namespace {

class RunningGuard
{
  public:
    RunningGuard() { state().TickRunning = true; }
    ~RunningGuard() { state().TickRunning = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
};

void StoreBlock(int device, const ModMeters::Block& block)
{
    auto& table = state().MeterTable;
    for (int i = 0; i < ModMeters::BlockSize; ++i)
        table[static_cast<std::size_t>(device + 33 * i)] = block[static_cast<std::size_t>(i)];
}

ModMeters::Block ReplyBlock()
{
    ModMeters::Block block{};
    const auto& rx = ModRxTx::state().RxBuffer;
    std::copy(rx.begin() + 4, rx.begin() + 4 + ModMeters::BlockSize, block.begin());
    return block;
}

// Steps of one used slot; `posted` is its request of this round (early NotSent when none).
void DeviceSteps(int d, const ModRxTx::PostedExchange& posted)
{
    PollViews& v = views();
    DeviceListEntry& entry = deviceTable()[d];
    v.showEditMark(d);

    bool fresh = false; // the block came from the amplifier in this tick
    if (entry.Connected) {
        // A slot that was off-line when the requests went out is asked now.
        const ModRxTx::PostedExchange request =
            posted.device == d && posted.early != ModRxTx::SendOutcome::NotSent
                ? posted
                : ModRxTx::Post(d, CmdMeterPoll);
        const ModRxTx::SendOutcome outcome = ModRxTx::Collect(request);
        ModRxTx::state().LastSendResult = ModRxTx::SendResult(outcome);
        if (outcome == ModRxTx::SendOutcome::Done) {
            StoreBlock(d, ReplyBlock());
            fresh = true;
        }
    }
    if (!entry.Connected)
        StoreBlock(d, ModMeters::OfflineBlock(d));

    // Only a block this tick received can report changes (an off-line block reports none).
    const std::uint8_t flags = MeterByte(d, ModMeters::ChangeFlags);
    if (fresh && (flags & (ModMeters::FlagReread | ModMeters::FlagRefresh))) {
        PollState& st = state();
        st.AutoUpdateFlag1 = (flags & ModMeters::FlagReread) ? 1 : 0;
        st.AutoUpdateFlag2 = (flags & ModMeters::FlagRefresh) ? 1 : 0;
        st.AutoUpdateFirInputs = MeterByte(d, ModMeters::FirInputsChanged);
        st.AutoUpdateFirOutputs = MeterByte(d, ModMeters::FirOutputsChanged);
        st.AutoUpdateDevice = d;
        ModAutoUpdate::AutoUpdateGUI();
    }

    const int inputs = std::clamp<int>(deviceTable().InputCount[static_cast<std::size_t>(d)], 0, 8);
    const int outputs = std::clamp<int>(deviceTable().OutputCount[static_cast<std::size_t>(d)], 0, 8);
    for (int k = 0; k < inputs; ++k)
        v.printMeterInputGroup(d, k);
    if (WindowHooks::MonitorWindowOpen()) {
        for (int k = 0; k < inputs; ++k)
            v.printMeterMonitor(d, k);
        for (int k = 8; k < outputs + 8; ++k)
            v.printMeterMonitor(d, k);
    }
    if (entry.EditWindowOpen)
        v.refreshEditWindow(d);
}

} // namespace

PollState& state()
{
    static PollState instance;
    return instance;
}

PollViews& views()
{
    static PollViews instance;
    return instance;
}

bool Paused()
{
    return pollPause().any();
}

std::uint8_t MeterByte(int device, int i)
{
    if (!ModDevice::IsDeviceSlot(device) || i < 0 || i >= ModMeters::BlockSize)
        return 0;
    return state().MeterTable[static_cast<std::size_t>(device + 33 * i)];
}

ModMeters::Block BlockOf(int device)
{
    ModMeters::Block block{};
    for (int i = 0; i < ModMeters::BlockSize; ++i)
        block[static_cast<std::size_t>(i)] = MeterByte(device, i);
    return block;
}

void Tick()
{
    if (state().TickRunning || Paused())
        return;
    RunningGuard running;

    // Every amplifier has its own link: all requests go out before the first reply is awaited,
    // so a round costs the slowest reply, not the sum of them.
    std::array<ModRxTx::PostedExchange, DeviceSlotCount> posted{};
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        const DeviceListEntry& entry = deviceTable()[d];
        posted[static_cast<std::size_t>(d)].early = ModRxTx::SendOutcome::NotSent;
        if (entry.Used && entry.Connected)
            posted[static_cast<std::size_t>(d)] = ModRxTx::Post(d, CmdMeterPoll);
    }
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        if (deviceTable()[d].Used)
            DeviceSteps(d, posted[static_cast<std::size_t>(d)]);
    }
    views().checkGroupsSync();
}

void TimerTick()
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && !(views().pollsUnder && views().pollsUnder(modal)))
        return;
    if (!ModRxTx::state().ModalBusy)
        Tick();
}

} // namespace ModPoll
