// The output block scheme of an amplifier whose outputs sum in pairs: scheme, mutes, speaker drive.
#pragma once

#include <QString>
#include <QVariantHash>
#include <QWidget>

#include <array>
#include <vector>

class QMenu;
class QAction;

class UCBlock : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int FirstMute = 8;
    static constexpr int LastMute = 13;

    explicit UCBlock(QWidget* parent = nullptr);

    // Takes the container's stored values ("ucOutSumMode", "ucSpDrv1", "ucSpDrv2", "ucMutes",
    // "ucAdmiLock", each 0 when missing) without drawing.
    void ReadProperties(const QVariantHash& bag);

    void InitializeParam(int tOutSumMode, int tSpDrv1, int tSpDrv2, int tMutes, int tAdmiLock);

    int ucOutSumMode() const { return outSumMode_; }
    void setUcOutSumMode(int value);
    int ucSpDrv1() const { return spDrv_[0]; }
    void setUcSpDrv1(int value);
    int ucSpDrv2() const { return spDrv_[1]; }
    void setUcSpDrv2(int value);
    int ucMutes() const { return mutes_; }
    void setUcMutes(int value);
    int ucAdmiLock() const { return admiLock_; }
    void setUcAdmiLock(int value);

    // The choice made in the speaker-drive popup this control opened.
    void SpeakerDriveItemSelected(int Index);

    // What is on screen, for the windows' checks and the tests.
    int schemePicture() const { return picture_; }
    QRect muteRect(int index) const;
    bool muteInView(int index) const;
    bool muteShownMuted(int index) const;
    QRect selectorRect(int selector) const;
    QString selectorCaption(int selector) const;
    bool selectorCaptionVisible(int selector) const
    {
        return selector >= 0 && selector < 2 && !captionsHidden_;
    }
    bool selectorEnabled(int selector) const { return selector >= 0 && selector < 2 && !selectorsLocked_; }
    int outputLineY(int line) const;
    QMenu* speakerDriveMenu() const { return menu_; }
    int popupOwnerIndex() const { return popupOwnerIndex_; }

    QSize sizeHint() const override;

  signals:
    void SpeakerDriveChanged(int Index, int Valore);
    void MutesChanged(int Index, int Valore);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // A clickable part: a mute button (8..13) or a selector (0, 1 as -1, -2).
    int partAt(QPoint pt) const;
    std::vector<int> focusableParts() const;
    void activate(int part);
    void drawScheme();
    void refreshMutes();
    void clickMute(int index);
    void openSelector(int selector);

    void paintScheme(QPainter& p) const;
    void paintMute(QPainter& p, int index) const;
    void paintSelector(QPainter& p, int selector) const;

    int outSumMode_ = 0;
    std::array<int, 2> spDrv_{};
    int mutes_ = 0;
    int admiLock_ = 0;

    int picture_ = 0;
    std::array<int, 6> muteTop_{0, 420, 840, 1260, 5260, 5260}; // layout units
    std::array<bool, 6> muteShown_{};                           // muted picture
    std::array<int, 4> lineY_{135, 555, 975, 1815};
    std::array<int, 2> selectorTop_{0, 420};
    std::array<QString, 2> captions_{QStringLiteral("70V"), QStringLiteral("70V")};
    bool captionsHidden_ = false;
    bool selectorsLocked_ = false;

    QMenu* menu_ = nullptr;
    std::array<QAction*, 4> items_{};
    int popupOwnerIndex_ = 0;
    int pressedPart_ = 0;
    int focusPart_ = FirstMute;
};
