// The preset list at the top of the TARGET and POST EQ panels: the names ("FLAT", "AUTO" for the
// target, then the preset files), the current preset's caption with its " *" mark, the popup menu
// that picks one, and the save button's name dialog.
#pragma once

#include <QObject>
#include <QPoint>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QWidget;
class UCButton;
class WizardModel;

namespace PresetMenu {

// Shows the names with `checked` ticked at a global position; the chosen index, -1 for none.
using Chooser = std::function<int(const std::vector<std::string>& names, int checked, QPoint globalPos)>;
// Installs a chooser (an empty one restores the Qt menu); tests answer the menu with it.
void setChooser(Chooser chooser);
int choose(const std::vector<std::string>& names, int checked, QPoint globalPos);

} // namespace PresetMenu

class PresetList : public QObject
{
    Q_OBJECT
  public:
    // post: the post EQ's list and state. The list is read from the AEQ folder's preset folders.
    PresetList(QWidget* parent, bool post, WizardModel& model, std::filesystem::path aeqFolder);

    // Reads the preset folder again.
    void reload();
    const std::vector<std::string>& names() const { return names_; }
    const std::filesystem::path& aeqFolder() const { return folder_; }
    // The file of a preset index (nothing for the built-in ones).
    std::filesystem::path presetPath(int index) const;
    int index() const;
    bool edited() const;

    // A preset was applied: current, unmarked.
    void applied(int index);
    // The target or post EQ was edited since its preset was applied.
    void mark();
    // The caption from the state: the current name, " *" when edited.
    void showCaption();
    // The current name alone: a saved preset that no longer matched came back as the first one.
    void showNameOnly();
    // Puts back what an earlier snapshot held (a refused preset leaves everything as it was).
    struct Snapshot
    {
        int index = 0;
        std::string name;
        bool edited = false;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);

    UCButton* control() const { return list_; }
    UCButton* saveButton() const { return save_; }
    QLabel* label() const { return label_; }
    // Places the caption and list at top, the save button at saveTop (layout units).
    void placeList(double top);
    void placeSave(double top);

    // The name dialog; true when a preset was saved (it is then the current, unmarked preset).
    bool save();

  signals:
    // A preset was chosen in the list's menu.
    void chosen(int index);
    // The name dialog saved the current target or post EQ as a preset.
    void saved();

  private:
    void openMenu();

    bool post_;
    WizardModel& model_;
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    QLabel* label_ = nullptr;
    UCButton* list_ = nullptr;
    UCButton* save_ = nullptr;
};
