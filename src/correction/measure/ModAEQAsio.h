// The chosen sound card, microphone input and line output, kept for the program run and, by name, in
// a file for the next one; the combos' behaviour.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <filesystem>

namespace audio {
class AsioHost;
}

namespace ModAEQAsio {

// List kinds of the combos: combos 0 and 3 drivers, 1 and 4 inputs, 2 and 5 outputs.
enum Kind : int { Drivers = 0, Inputs = 1, Outputs = 2 };
inline const QString SelectCaption = QStringLiteral("Select ...");

struct AsioState
{
    int AsioDriverIndex = -1;
    int AsioInputIndex = -1;
    int AsioOutputIndex = -1;
    QStringList AsioDriverNames, AsioInputNames, AsioOutputNames;
    int PopupMenuOwner = -1;
    // What the two combos of each kind show.
    std::array<QString, 3> Caption{SelectCaption, QString(), QString()};
    std::array<bool, 3> Enabled{true, false, false};

    bool complete() const { return AsioDriverIndex >= 0 && AsioInputIndex >= 0 && AsioOutputIndex >= 0; }
    void reset() { *this = AsioState{}; }
};
AsioState& state();

// Emits changed() after every procedure below, so both pages' combos show the same choice.
class Notifier : public QObject
{
    Q_OBJECT
  signals:
    void changed();
};
Notifier& notifier();

// The host the procedures ask; AsioHost::instance() unless a test sets another.
audio::AsioHost& host();
void setHost(audio::AsioHost* host);

// The file that keeps the choice between runs, by name: indexes change when cards come and go.
// Empty (the default) keeps nothing.
inline constexpr const char* KeptChoiceFileName = "SoundCard.txt";
void setKeptChoiceFile(const std::filesystem::path& file);
// Before the first choice of a run: the kept driver, input and output, each taken when the next
// FillAsioDrivers finds its name in the card list. A missing or unreadable file leaves the choice
// empty.
void RestoreKeptChoice();

// Takes the card list (once, within the audio host's bound; a list that does not come at once is
// waited for with the event loop running and user input held back) and fills the driver combos
// from it. Cards that could not be listed are named in
// a message that starts with ListingFailedText.
void FillAsioDrivers();
inline const QString ListingFailedText = QStringLiteral("Not every sound card could be listed.\n");
void FillAsioInputs();
void FillAsioOutputs();

// A click of combo 0..5: the menu's items and the checked one (-1 none); no items when the
// list is empty (no menu then). Sets PopupMenuOwner.
struct Menu
{
    QStringList items;
    int checked = -1;
};
Menu ComboClick(int index);
// A click of menu item k, for the combo that opened the menu; a new choice is kept in the file.
void MenuItemClick(int k);
// PANEL: the driver's own control panel, when a driver is chosen and opens.
void ControlPanelClick();

} // namespace ModAEQAsio
