// The chosen sound card, microphone input and line output, kept for the program run, and the combos'
// behaviour.
#include "correction/measure/ModAEQAsio.h"

#include "core/FileBytes.h"
#include "correction/audio/AsioHost.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace ModAEQAsio {

namespace {

audio::AsioHost* hostOverride = nullptr;
std::filesystem::path keptChoiceFile;

// The names read by RestoreKeptChoice, matched against the next card list.
struct KeptNames
{
    QString driver, input, output;
};
std::optional<KeptNames> keptNames;

constexpr std::size_t KeptChoiceMaxBytes = 4096;
// Below what a user notices as a window that stands still.
constexpr int QuietWaitMs = 200;
const QString DriverKey = QStringLiteral("Driver=");
const QString InputKey = QStringLiteral("Input=");
const QString OutputKey = QStringLiteral("Output=");

QString NameAt(const QStringList& names, int index)
{
    return index >= 0 && index < names.size() ? names[index] : QString();
}

// Driver, input and output names, one "key=name" line each.
void SaveKeptChoice()
{
    if (keptChoiceFile.empty())
        return;
    const AsioState& s = state();
    const QString text = DriverKey + NameAt(s.AsioDriverNames, s.AsioDriverIndex) + u'\n' + InputKey +
                         NameAt(s.AsioInputNames, s.AsioInputIndex) + u'\n' + OutputKey +
                         NameAt(s.AsioOutputNames, s.AsioOutputIndex) + u'\n';
    const QByteArray bytes = text.toUtf8();
    // A choice that cannot be kept (no AEQ folder, a full disk) is chosen again next time; this run
    // goes on with it.
    FileBytes::WriteAtomically(keptChoiceFile,
                               std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())));
}

int IndexOf(const std::vector<std::string>& names, const QString& name)
{
    if (name.isEmpty())
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (QString::fromStdString(names[i]) == name)
            return static_cast<int>(i);
    return -1;
}

QStringList ToList(const std::vector<std::string>& names)
{
    QStringList out;
    for (const auto& n : names)
        out << QString::fromStdString(n);
    return out;
}

// The card list, taken once on a thread of its own: a list that comes at once (the usual case) is
// simply waited for; past QuietWaitMs this thread's event loop runs until it comes, so that an
// audio host that hangs holds it for the host's bound with the windows painting and polling
// meanwhile. What the user clicks waits until the list is there.
std::vector<std::string> ListCards()
{
    if (!QCoreApplication::instance())
        return host().DriverNames();
    std::vector<std::string> names;
    std::mutex mutex;
    std::condition_variable listed;
    bool done = false;
    QEventLoop loop;
    std::thread lister([&] {
        std::vector<std::string> got = host().DriverNames();
        {
            std::lock_guard lock(mutex);
            names = std::move(got);
            done = true;
        }
        listed.notify_all();
        // Dropped with the loop when the list came within the quiet wait.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    bool quick;
    {
        std::unique_lock lock(mutex);
        quick = listed.wait_for(lock, std::chrono::milliseconds(QuietWaitMs), [&] { return done; });
    }
    if (!quick)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    lister.join();
    return names;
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

void setKeptChoiceFile(const std::filesystem::path& file)
{
    keptChoiceFile = file;
}

void RestoreKeptChoice()
{
    keptNames.reset();
    if (keptChoiceFile.empty() || state().AsioDriverIndex >= 0)
        return;
    const auto bytes = FileBytes::ReadWhole(keptChoiceFile, KeptChoiceMaxBytes);
    if (!bytes)
        return;
    KeptNames kept;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()),
                                           static_cast<qsizetype>(bytes->size()));
    for (const QString& line : text.split(u'\n')) {
        const QString l = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (l.startsWith(DriverKey))
            kept.driver = l.mid(DriverKey.size());
        else if (l.startsWith(InputKey))
            kept.input = l.mid(InputKey.size());
        else if (l.startsWith(OutputKey))
            kept.output = l.mid(OutputKey.size());
    }
    keptNames = kept;
}

void FillAsioDrivers()
{
    AsioState& s = state();
    const std::vector<std::string> names = ListCards();
    // A kept choice waits for this list: one listing serves both.
    if (keptNames && s.AsioDriverIndex < 0) {
        const int d = IndexOf(names, keptNames->driver);
        if (d >= 0) {
            s.AsioDriverIndex = d;
            s.AsioInputIndex = IndexOf(host().InputNames(d), keptNames->input);
            s.AsioOutputIndex = IndexOf(host().OutputNames(d), keptNames->output);
        }
    }
    keptNames.reset();
    s.AsioDriverNames = ToList(names);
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
    // Cards that could not be listed are not silently missing from the menu.
    if (const std::string why = host().ListingFailure(); !why.empty())
        Dialogs::message(ListingFailedText + QString::fromStdString(why) + u'.', QStringLiteral("ASIO CARD"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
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
    SaveKeptChoice();
    emit notifier().changed();
}

void ControlPanelClick()
{
    const AsioState& s = state();
    if (s.AsioDriverNames.isEmpty())
        return;
    if (s.AsioDriverIndex < 0 || !host().OpenDriver(s.AsioDriverIndex))
        return;
    // A card without a settings window of its own here (the simulated one, any card outside
    // ASIO) says so rather than leaving the click unanswered.
    if (host().ControlPanel(s.AsioDriverIndex) != 0)
        Dialogs::message(QStringLiteral("\"%1\" has no control panel to open here.")
                             .arg(s.AsioDriverNames[s.AsioDriverIndex]),
                         QStringLiteral("PANEL"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

} // namespace ModAEQAsio
