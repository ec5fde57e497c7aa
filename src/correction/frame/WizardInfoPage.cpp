// The wizard's INFO page: welcome text, mode chooser and the loudspeaker geometry.
#include "correction/frame/WizardInfoPage.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/PopupMenus.h"
#include "controls/UCButton.h"
#include "correction/frame/GeometryPictures.h"
#include "correction/frame/WizardWidgets.h"
#include "correction/kit/WizardLayout.h"

#include <QAction>
#include <QLabel>

using WizardWidgets::MakeButton;
using WizardWidgets::MakeLabel;
using WizardWidgets::Place;

namespace {

// Lit colours the chosen geometry's label and the page's title; Grey colours the geometry labels
// that are not chosen (see ShowGeometry).
constexpr quint32 Lit = ControlStyle::LitFill;
constexpr quint32 Grey = 0x808080;
// Indexed by the mode value, 0 or 1. The same two names, in the same order, fill the first two
// items of the mode menu, so a menu index is also a mode value.
const std::array<const char*, 2> AeqModeNames{"ROOM CORRECTION", "SPEAKER CORRECTION"};

} // namespace

// The page is laid out top to bottom from a running top coordinate in twips. The state is held by
// reference, so showMode, layout and the mode menu always read the mode as it is now.
WizardInfoPage::WizardInfoPage(QWidget* window, const WizardState& state) : state_(state)
{
    auto* page = new QWidget(window);
    page_ = page;
    infoTitle_ = MakeLabel(page, QStringLiteral("Welcome to TONVERA Wizard"), 90, 90, 13500, 495, Lit, true);
    infoTitle_->setFont(ControlStyle::font(14, true));
    // Each view's heading ("- "IR":") beside its lines.
    struct Line
    {
        const char* heading;
        const char* text;
    };
    // The first two entries are unindented introduction; from the third on, the lines are
    // indented, and an entry with a heading starts a new view's block.
    const std::array<Line, 10> lines{{
        {nullptr, "TONVERA is a tool for correcting the impulse response of a loudspeaker or a room by means "
                  "of FIR/IIR filtering."},
        {nullptr, "The Wizard will guide you through all the procedure from the IR measurement to FIR/IIR "
                  "calcutation, providing a set of three main views:"},
        {"- \"IR\":",
         "in this page the impulse response can be measured by means of an ASIO sound card and a "
         "measurement microphone."},
        {nullptr, "Please be sure to set output HP/LP filters and delays before proceeding witht the "
                  "measurement."},
        {nullptr, "It is also possible to import an existing impulse response file and skip the measurement "
                  "process."},
        {"- \"AEQ\":", "in this view the FIR/IIR filters (i.e. the AEQ), which correct the impulse response "
                       "function, "},
        {nullptr, "are computed and can be directly loaded in the processor or saved in a tuning "
                  "\"session\""},
        {nullptr, "The tool provides a rich set of parameters (IR cut window, magnitude and phase smoothing, "
                  "target curve, etc.) to customize the AEQ generation. "},
        {"- \"LISTEN\":",
         "the LISTEN view allows to quickly load and compare a set of AEQ in a session, while "
         "an audio track is playing."},
        {nullptr, "Here it is also possible to \"verify\" the impulse response correction by measuring again "
                  "the audio system with the AEQ activated."},
    }};
    double top = 720;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Both layouts end at the same right edge: indented lines run from 1500 for 13500 twips,
        // unindented lines from 270 for 14730, and both reach 15000.
        const bool indented = i >= 2;
        if (l.heading) {
            top += 150;
            // The heading shares its line's top and is 1200 wide, so it fits in the 1230 twips
            // left of the indent.
            MakeLabel(page, QString::fromLatin1(l.heading), 270, top, 1200, 255, 0xC0C0C0, true);
        }
        // Only the text labels go into infoLines_; the headings are not kept.
        infoLines_.push_back(MakeLabel(page, QString::fromLatin1(l.text), indented ? 1500 : 270, top,
                                       indented ? 13500 : 14730));
        top += 285;
    }
    // After the ten lines (2850 twips) and three headings (450), top is 4020; this adds 330 more,
    // so the MODE row starts at 4350.
    top += 330;
    MakeLabel(page, QStringLiteral("MODE"), 270, top + 90, 900, 255, 0xC0C0C0, true);
    modeCombo_ =
        MakeButton(page, QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(state_.Settings.Mode)]),
                   QStringLiteral("AEQ mode"), 3735, 435);
    Place(modeCombo_, 1500, top);
    connect(modeCombo_, &UCButton::Click, this, &WizardInfoPage::openModeMenu);
    top += 660;
    // Every widget pushed into speakerOnly_ from here on is hidden or shown as a group by
    // showMode.
    speakerOnly_.push_back(MakeLabel(page, QStringLiteral("GEOMETRY:"), 270, top, 1200, 255, 0xC0C0C0, true));
    const std::array<const char*, 3> geometries{"P.A. suspended loudspeaker", "P.A. loudspeaker on ground",
                                                "Ground monitor loudspeaker"};
    for (std::size_t i = 0; i < geometries.size(); ++i) {
        auto* l = new ClickLabel(QString::fromLatin1(geometries[i]), page);
        l->setFont(ControlStyle::font(8, true));
        l->setGeometry(ControlStyle::rect(1500 + 3000 * static_cast<double>(i), top, 2900, 255));
        l->setCursor(Qt::PointingHandCursor);
        l->setKeepsMouse(true);
        // Each lambda captures its own index, so a click on a label selects that geometry.
        connect(l, &ClickLabel::clicked, this, [this, i] { ShowGeometry(static_cast<int>(i)); });
        geometryLabels_[i] = l;
        speakerOnly_.push_back(l);
    }
    top += 360;
    // Index 0 is the set-up picture and 1 the clearance picture. The constructor does not call
    // ShowGeometry, so both stay empty until it is called.
    for (std::size_t i = 0; i < geometryImages_.size(); ++i) {
        auto* image = new QLabel(page);
        image->setGeometry(ControlStyle::rect(1500 + 4500 * static_cast<double>(i), top, 4200, 2400));
        geometryImages_[i] = image;
        speakerOnly_.push_back(image);
    }
    top += 2520;
    speakerOnly_.push_back(MakeLabel(
        page, QStringLiteral("Obstancles distance must be equal or greater than the values in the pictures"),
        1500, top, 9000));
    speakerOnly_.push_back(
        MakeLabel(page, QStringLiteral("Cabinet-microphone distance should be the one indicated."), 1500,
                  top + 285, 9000));
    // The note's top here is only a starting value; layout() moves it vertically for the page
    // height and mode.
    infoNote_ = MakeLabel(
        page,
        QStringLiteral("Note: every change to the selected channel parameters will be applied to the linked "
                       "channels too"),
        270, 9480, 10140, 300);
}

// Mode 0 hides the geometry block; any other mode shows it.
void WizardInfoPage::showMode()
{
    modeCombo_->cCaption(QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(state_.Settings.Mode)]));
    for (QWidget* w : speakerOnly_)
        w->setVisible(state_.Settings.Mode != 0);
}

// The title keeps its left edge and stretches to the page's right edge. The note's top is computed
// in twips by WizardLayout::InfoNoteTop from the page height, the note's height converted to
// twips, and the mode, then converted back to pixels.
void WizardInfoPage::layout(int pageWidth, double pageHeight)
{
    using ControlStyle::units;
    infoTitle_->resize(pageWidth - infoTitle_->x(), infoTitle_->height());
    infoNote_->move(infoNote_->x(), ControlStyle::px(WizardLayout::InfoNoteTop(
                                        pageHeight, units(infoNote_->height()), state_.Settings.Mode)));
}

// Reuses the shared Generic menu: the first two items become the mode names, checked on the
// current mode, and every other item is hidden. Without a shared menu set, nothing happens.
void WizardInfoPage::openModeMenu()
{
    PopupMenus::MenuSet* menus = PopupMenus::shared();
    if (!menus)
        return;
    using PopupMenus::Menu;
    for (int i = 0; i < menus->itemCount(Menu::Generic); ++i) {
        QAction* item = menus->item(Menu::Generic, i);
        if (i < 2) {
            item->setText(QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(i)]));
            item->setVisible(true);
            item->setCheckable(true);
            item->setChecked(i == state_.Settings.Mode);
        } else {
            item->setVisible(false);
        }
    }
    // The owner is recorded before the menu pops up at the mode button's bottom-left corner, in
    // screen coordinates.
    PopupMenus::owners().PopupMenuOwner = 14;
    menus->popup(Menu::Generic, modeCombo_->mapToGlobal(QPoint(0, modeCombo_->height())));
}

// An index outside 0..GeometryCount-1 is ignored and leaves geometry_ as it was. The pictures are
// rendered at the image labels' current sizes, and the clearance picture is the one
// ClearancePictureOf maps the geometry to.
void WizardInfoPage::ShowGeometry(int geometry)
{
    if (geometry < 0 || geometry >= GeometryCount)
        return;
    geometry_ = geometry;
    for (std::size_t k = 0; k < geometryLabels_.size(); ++k) {
        QPalette p = geometryLabels_[k]->palette();
        p.setColor(QPalette::WindowText,
                   ControlStyle::bgrColour(static_cast<int>(k) == geometry ? Lit : Grey));
        geometryLabels_[k]->setPalette(p);
    }
    QLabel* set = geometryImages_[0];
    QLabel* clearance = geometryImages_[1];
    set->setPixmap(SpeakerPicture(geometry, set->width(), set->height()));
    clearance->setPixmap(
        ClearancePicture(ClearancePictureOf(geometry), clearance->width(), clearance->height()));
}
