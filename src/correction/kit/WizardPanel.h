// A collapsible parameter panel of the correction wizard: a title bar that opens and closes it, and
// a body of controls placed in layout units.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;

class WizardPanel : public QWidget
{
    Q_OBJECT
  public:
    // The open/close mark at the left of the title bar, in layout units.
    static constexpr double MarkWidth = 360;

    // openHeight: the panel's height when open, in layout units.
    WizardPanel(const QString& title, double openHeight, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }
    // A panel whose content grows or shrinks; re-stacks the page when it changes.
    void setOpenHeight(double units);
    double heightUnits() const;
    QString title() const;
    // The text of the panel's vertical tab; the title unless set.
    QString tabText() const { return tabText_.isEmpty() ? title_ : tabText_; }
    void setTabText(const QString& text) { tabText_ = text; }

  signals:
    void toggled(bool open);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString title_;
    QString tabText_;
    QLabel* titleBar_ = nullptr;
    QWidget* body_ = nullptr;
    double openHeight_ = 0;
    bool open_ = true;
    std::optional<ulong> openedAt_; // the time of the press on the title that opened the panel
};
