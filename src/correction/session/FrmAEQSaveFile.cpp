// The name dialog's window: layout in layout units, the button hands the name to the mode's action.
#include "correction/session/FrmAEQSaveFile.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace CS = ControlStyle;

// Every child widget gets the dialog as its parent, and all geometry goes through CS::px/CS::rect
// in layout units.
FrmAEQSaveFile::FrmAEQSaveFile(int mode, AeqNameActions::Context& context, const QString& offeredName,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      mode_(mode), context_(context)
{
    setWindowTitle(QString::fromLatin1(AeqNameActions::Caption(mode)));
    setFixedSize(CS::px(4305), CS::px(1515));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CS::bgrColour(0x303030));
    setPalette(pal);

    label_ = new QLabel(QStringLiteral("Name"), this);
    label_->setFont(CS::font(9.75, true));
    label_->setStyleSheet(QStringLiteral("color: #808080; background: transparent;"));
    label_->move(CS::px(240), CS::px(150));
    label_->adjustSize();

    text1_ = new QLineEdit(this);
    text1_->setGeometry(CS::rect(270, 450, 3765, 315));
    // The limit is set before setText, so an offered name longer than 16 characters is cut to 16.
    // The 13-character clock name fits.
    text1_->setMaxLength(16);
    text1_->setFrame(false);
    text1_->setFont(CS::font(12, true));
    text1_->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #C0C0C0; border: none; }"));
    text1_->setText(offeredName);

    save_ = new UCButton(this);
    save_->move(CS::px(2880), CS::px(1020));
    save_->Initialize(QString::fromLatin1(AeqNameActions::ButtonCaption(mode)), 10, QString(), 0, 0x303030, 0,
                      true, 315, 1125);
    // The button's Click and Enter in the box (connected below) both lead to saveClicked.
    connect(save_, &UCButton::Click, this, &FrmAEQSaveFile::saveClicked);
    // Enter in the box is the button.
    connect(text1_, &QLineEdit::returnPressed, this, &FrmAEQSaveFile::saveClicked);
}

void FrmAEQSaveFile::paintEvent(QPaintEvent* event)
{
    // The base dialog is painted first. The rounded black field extends past the text box by 60
    // units on the left and 30 on the other sides; the box paints over it as a child.
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(CS::bgrColour(CS::FieldBorder));
    p.setBrush(Qt::black);
    p.drawRoundedRect(CS::rect(210, 420, 3855, 375), CS::px(90), CS::px(90));
}

void FrmAEQSaveFile::saveClicked()
{
    // The trimmed text is written back so the box shows exactly what was acted upon.
    const QString trimmed = text1_->text().trimmed();
    text1_->setText(trimmed);
    // Only Done closes the dialog; StayOpen leaves it open so the user can change the name and try
    // again.
    if (AeqNameActions::Act(mode_, trimmed.toStdString(), context_) == AeqNameActions::Result::Done)
        accept();
}
