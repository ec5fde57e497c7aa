// Preset lists of the TARGET and POST EQ panels.
#include "correction/design/PanelPresets.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/session/AeqNameActions.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/state/WizardState.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace PresetMenu {

namespace {
// This function-local static holds the one chooser that every preset list shares. It starts empty,
// which means the Qt menu is used.
Chooser& installed()
{
    static Chooser c;
    return c;
}
} // namespace

void setChooser(Chooser chooser)
{
    installed() = std::move(chooser);
}

// An installed chooser answers in place of the menu. Without one, a checkable menu is built with
// only the `checked` index ticked and is run modally. The action that was picked is mapped back to
// its position. A dismissed menu picks no action, so the result is -1.
int choose(const std::vector<std::string>& names, int checked, QPoint globalPos)
{
    if (installed())
        return installed()(names, checked, globalPos);
    QMenu menu;
    std::vector<QAction*> actions;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* a = menu.addAction(QString::fromStdString(names[i]));
        a->setCheckable(true);
        a->setChecked(static_cast<int>(i) == checked);
        actions.push_back(a);
    }
    QAction* picked = menu.exec(globalPos);
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == picked)
            return static_cast<int>(i);
    return -1;
}

} // namespace PresetMenu

namespace {
// These are horizontal layout units: the list starts at x 1020, and the list and the save button
// have fixed widths.
constexpr double ListLeft = 1020, ListWidth = 2700, SaveWidth = 1400;
} // namespace

PresetList::PresetList(QWidget* parent, bool post, WizardModel& model, std::filesystem::path aeqFolder)
    : QObject(parent), post_(post), model_(model), folder_(std::move(aeqFolder))
{
    label_ = PanelWidgets::Label(parent, QStringLiteral("PRESET"), 120, 0, 850, PanelLook::Text, true);
    list_ = new UCButton(parent);
    list_->Initialize(QString(), 8, post ? QStringLiteral("Post EQ preset") : QStringLiteral("Target preset"),
                      0, 1315860, 0, true, 285, static_cast<float>(ListWidth));
    connect(list_, &UCButton::Click, this, &PresetList::openMenu);
    save_ = PanelWidgets::Button(
        parent, post ? QStringLiteral("SAVE POST EQ") : QStringLiteral("SAVE TARGET"),
        post ? QStringLiteral("Save the post EQ as a preset") : QStringLiteral("Save the target as a preset"),
        120, 0, SaveWidth);
    connect(save_, &UCButton::Click, this, &PresetList::save);
    // The names are read once here. After that they change only through reload() or a successful
    // save().
    reload();
}

void PresetList::reload()
{
    names_ = post_ ? TargetPresetFile::ListPostTargets(folder_) : TargetPresetFile::ListTargets(folder_);
}

std::filesystem::path PresetList::presetPath(int index) const
{
    // The first names are built-in entries without files: FLAT for the post EQ, and FLAT and AUTO
    // for the target. For example, target index 2 gives TargetFolder / (names_[2] + ".txt"), while
    // index 1 gives an empty path.
    const int builtIn = post_ ? 1 : 2;
    if (index < builtIn || index >= static_cast<int>(names_.size()))
        return {};
    const std::filesystem::path dir =
        post_ ? AeqFolders::PostTargetFolder(folder_) : AeqFolders::TargetFolder(folder_);
    return dir / (names_[static_cast<std::size_t>(index)] + ".txt");
}

int PresetList::index() const
{
    return post_ ? model_.state().PostPresetIndex : model_.state().TargetPresetIndex;
}

bool PresetList::edited() const
{
    return post_ ? model_.state().PostPresetEdited : model_.state().TargetPresetEdited;
}

PresetList::Snapshot PresetList::snapshot() const
{
    // The three fields are copied from whichever preset state this list shows, post EQ or target.
    return post_ ? Snapshot{model_.state().PostPresetIndex, model_.state().PostPresetName,
                            model_.state().PostPresetEdited}
                 : Snapshot{model_.state().TargetPresetIndex, model_.state().TargetPresetName,
                            model_.state().TargetPresetEdited};
}

void PresetList::restore(const Snapshot& s)
{
    // The model is written first, and the caption is then read back from the model's state.
    model_.setPreset(post_, s.index, s.name, s.edited);
    showCaption();
}

void PresetList::applied(int index)
{
    // An index with no name in the list falls back to "FLAT".
    const std::string name = index >= 0 && index < static_cast<int>(names_.size())
                                 ? names_[static_cast<std::size_t>(index)]
                                 : std::string("FLAT");
    restore(Snapshot{index, name, false});
}

void PresetList::mark()
{
    // Index and name are kept and only the edited flag is set, so a caption "Room" becomes "Room
    // *".
    Snapshot s = snapshot();
    s.edited = true;
    restore(s);
}

void PresetList::showCaption()
{
    const std::string& name = post_ ? model_.state().PostPresetName : model_.state().TargetPresetName;
    list_->cCaption(QString::fromStdString(name) + (edited() ? QStringLiteral(" *") : QString()));
}

void PresetList::showNameOnly()
{
    list_->cCaption(
        QString::fromStdString(post_ ? model_.state().PostPresetName : model_.state().TargetPresetName));
}

void PresetList::placeList(double top)
{
    using ControlStyle::px;
    if (label_->pos() != QPoint(px(120), px(top + 30)))
        label_->move(px(120), px(top + 30));
    if (list_->pos() != QPoint(px(ListLeft), px(top)))
        list_->move(px(ListLeft), px(top));
}

void PresetList::placeSave(double top)
{
    using ControlStyle::px;
    if (save_->pos() != QPoint(px(120), px(top)))
        save_->move(px(120), px(top));
}

void PresetList::openMenu()
{
    // Directly under the list, wherever the panel column is scrolled.
    const QPoint at = list_->mapToGlobal(QPoint(0, list_->height()));
    // The current preset is ticked. chosen is emitted only for a real pick, so closing the menu
    // changes nothing.
    const int i = PresetMenu::choose(names_, index(), at);
    if (i >= 0)
        emit chosen(i);
}

bool PresetList::save()
{
    AeqNameActions::Context ctx;
    ctx.aeqFolder = folder_;
    ctx.model = &model_;
    (post_ ? ctx.postPresetNames : ctx.targetPresetNames) = names_;
    FrmAEQSaveFile dialog(post_ ? AeqNameActions::SavePostEq : AeqNameActions::SaveTarget, ctx, QString(),
                          list_->window());
    // After a cancel, the names and the caption stay unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The names are read back from the context after an accept, so a new preset shows in the menu
    // without a reload().
    names_ = post_ ? ctx.postPresetNames : ctx.targetPresetNames;
    showCaption();
    emit saved();
    return true;
}
