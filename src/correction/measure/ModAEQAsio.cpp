// The chosen sound card, microphone input and line output, kept for the program run, and the combos'
// behaviour.
#include "correction/measure/ModAEQAsio.h"

#include "correction/audio/AsioHost.h"

namespace ModAEQAsio {

namespace {

audio::AsioHost* hostOverride = nullptr;

QStringList ToList(const std::vector<std::string>& names)
{
    QStringList out;
    for (const auto& n : names)
        out << QString::fromStdString(n);
    return out;
}

// Inputs and outputs are filled alike.
void FillChannels(Kind kind)
{
    AsioState& s = state();
    const bool inputs = kind == Inputs;
    int& index = inputs ? s.AsioInputIndex : s.AsioOutputIndex;
    QStringList& names = inputs ? s.AsioInputNames : s.AsioOutputNames;
    const int count = inputs ? host().InputCount(s.AsioDriverIndex) : host().OutputCount(s.AsioDriverIndex);
    if (count <= 0) {
        s.Enabled[kind] = false;
        s.Caption[kind].clear();
        names.clear();
        index = -1;
    } else {
        names = ToList(inputs ? host().InputNames(s.AsioDriverIndex) : host().OutputNames(s.AsioDriverIndex));
        s.Enabled[kind] = true;
        if (index >= 0 && index < names.size()) {
            s.Caption[kind] = names[index];
        } else {
            s.Caption[kind] = SelectCaption;
            index = -1;
        }
    }
    emit notifier().changed();
}

} // namespace

AsioState& state()
{
    static AsioState s;
    return s;
}

Notifier& notifier()
{
    static Notifier n;
    return n;
}

audio::AsioHost& host()
{
    return hostOverride ? *hostOverride : audio::AsioHost::instance();
}

void setHost(audio::AsioHost* h)
{
    hostOverride = h;
}

void FillAsioDrivers()
{
    AsioState& s = state();
    s.AsioDriverNames = ToList(host().DriverNames());
    if (s.AsioDriverIndex >= 0 && s.AsioDriverIndex < s.AsioDriverNames.size() &&
        host().OpenDriver(s.AsioDriverIndex)) {
        s.Caption[Drivers] = s.AsioDriverNames[s.AsioDriverIndex];
        s.Enabled[Inputs] = s.Enabled[Outputs] = true;
        FillAsioInputs();
        FillAsioOutputs();
    } else {
        s.AsioDriverIndex = s.AsioInputIndex = s.AsioOutputIndex = -1;
        s.Caption[Drivers] = SelectCaption;
        s.Caption[Inputs].clear();
        s.Caption[Outputs].clear();
    }
    emit notifier().changed();
}

void FillAsioInputs()
{
    FillChannels(Inputs);
}

void FillAsioOutputs()
{
    FillChannels(Outputs);
}

Menu ComboClick(int index)
{
    Menu m;
    if (index < 0 || index > 5)
        return m;
    const AsioState& s = state();
    const int kind = index % 3;
    const QStringList& names =
        kind == Drivers ? s.AsioDriverNames : (kind == Inputs ? s.AsioInputNames : s.AsioOutputNames);
    const int chosen =
        kind == Drivers ? s.AsioDriverIndex : (kind == Inputs ? s.AsioInputIndex : s.AsioOutputIndex);
    if (names.isEmpty())
        return m;
    m.items = names;
    m.checked = chosen;
    state().PopupMenuOwner = index;
    return m;
}

void MenuItemClick(int k)
{
    AsioState& s = state();
    const int owner = s.PopupMenuOwner;
    if (owner < 0 || owner > 5)
        return;
    const int kind = owner % 3;
    if (kind == Inputs || kind == Outputs) {
        int& index = kind == Inputs ? s.AsioInputIndex : s.AsioOutputIndex;
        const QStringList& names = kind == Inputs ? s.AsioInputNames : s.AsioOutputNames;
        if (k == index || k < 0 || k >= names.size())
            return;
        index = k;
        s.Caption[kind] = names[k];
    } else {
        if (k == s.AsioDriverIndex || k < 0 || k >= s.AsioDriverNames.size())
            return;
        s.AsioDriverIndex = k;
        s.AsioInputIndex = s.AsioOutputIndex = -1;
        FillAsioInputs();
        FillAsioOutputs();
        s.Caption[Drivers] = s.AsioDriverNames[k];
    }
    emit notifier().changed();
}

void ControlPanelClick()
{
    const AsioState& s = state();
    if (s.AsioDriverNames.isEmpty())
        return;
    if (s.AsioDriverIndex >= 0 && host().OpenDriver(s.AsioDriverIndex))
        host().ControlPanel(s.AsioDriverIndex);
}

} // namespace ModAEQAsio
