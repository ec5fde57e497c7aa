// The group edit window: gain, mute and delay of a group, and its PEQ bands with their graph.
#pragma once

#include "plots/GroupGraph.h"

#include <QImage>
#include <QWidget>

#include <array>

class GroupClickLabel;
class DragStrip;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class GroupGraphPicture;

// One edit window per group number, which is kept in group_ and returned by group(); the public
// widget pointers are filled in by the window's own build code.
class FrmEditGroup : public QWidget
{
    Q_OBJECT
  public:
    // The group number is fixed for the window's lifetime; no setter changes group_ afterwards.
    explicit FrmEditGroup(int group, QWidget* parent = nullptr);
    ~FrmEditGroup() override;

    int group() const { return group_; }
    // The group's open edit window, or none.
    static FrmEditGroup* of(int group);
    // Fills every control from the record; sends nothing.
    void InitFrom();
    void ShowGain();
    void ShowMute();
    void ShowDelayText(const QString& text);
    void ShowMaxDelay(const QString& text, int barX);
    void ShowEqBypass(bool mismatch);
    void ShowBand(int band);
    void Redraw();
    void DelayItemSelected(int unit);
    void PEQItemSelected(int band, int type);
    void CloseByCode();
    bool wide() const;

    // The relative-delay buttons as a user holds them: press, the timer ticks, release.
    void PressDelayButton(int button);
    void ReleaseDelayButton();
    // Public, so the delay buttons and the timer can be driven from outside the window; the ticks
    // run the private delayTick().
    QTimer* TimerRelativeDelay = nullptr;

    // The widgets of one PEQ band, held together so each band is reached through a single entry of
    // Bands.
    struct BandControls
    {
        QWidget* frame = nullptr;
        GroupClickLabel* type = nullptr;
        QLineEdit* freq = nullptr;
        QLineEdit* q = nullptr;
        GroupClickLabel* qDown = nullptr;
        GroupClickLabel* qUp = nullptr;
        QSlider* gain = nullptr;
        QLineEdit* gainText = nullptr;
        GroupClickLabel* bypass = nullptr;
        GroupClickLabel* point = nullptr;
    };
    // Twelve band entries, one BandControls each; every pointer stays null until the window builds
    // its controls.
    std::array<BandControls, 12> Bands;

    DragStrip* LabelMoveFrm = nullptr;
    QLabel* LabelTitleBar = nullptr;
    GroupClickLabel* ImgWinBtn = nullptr;
    QSlider* Slider1 = nullptr;
    QLineEdit* GainText = nullptr;
    GroupClickLabel* ImgMute = nullptr;
    QLineEdit* TextDly = nullptr;
    GroupClickLabel* LabelUnitDelay = nullptr;
    std::array<GroupClickLabel*, 4> LabelDelayAdj{};
    QLabel* LabelMaxDelay = nullptr;
    QLabel* ImageMaxDelay = nullptr;
    GroupClickLabel* LabelEqByp = nullptr;
    GroupClickLabel* LabelEqFlat = nullptr;
    GroupClickLabel* LabelCursor = nullptr;
    std::array<GroupClickLabel*, 2> LabelOptionGraph{};
    std::array<GroupClickLabel*, 4> LabelZoomY{};
    std::array<GroupClickLabel*, 2> ImageShift{};
    QLabel* LblFreqGain = nullptr;
    GroupGraphPicture* Picture = nullptr;
    QMenu* DelayUnitMenu = nullptr;
    QMenu* PeqMenu = nullptr;

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Lets GroupGraphPicture::image() return this window's private image_.
    friend class GroupGraphPicture;
    void build();
    void buildBands();
    void layout();
    void gainEntered();
    void delayEntered();
    void delayTick();
    void bandFreqEntered(int band);
    void bandQEntered(int band);
    void bandGainEntered(int band);
    void placePoints();
    void pointDragged(int band, double leftTwips, double topTwips);
    void showGraphSwitches();

    int group_;
    // Starts false and is set by CloseByCode() before the window closes.
    bool closingByCode_ = false;
    bool filling_ = false;
    bool cursorShown_ = false;
    int draggingPoint_ = -1;
    int repeatButton_ = -1;
    int repeatTicks_ = 0;
    QWidget* frameGain_ = nullptr;
    QWidget* frameDly_ = nullptr;
    QWidget* frameMute_ = nullptr;
    QWidget* frameEq_ = nullptr;
    QWidget* frameGraph_ = nullptr;
    QWidget* frameCurs_ = nullptr;
    QLabel* titleBack_ = nullptr;
    QWidget* maxDelayLine_ = nullptr;
    // surface_ and image_ belong to the window, not to the picture widget, so the drawing lives as
    // long as the window does.
    GroupGraphSurface surface_;
    QImage image_;
};

// The graph picture: shows the window's drawing and carries the band points.
class GroupGraphPicture : public QWidget
{
    Q_OBJECT
  public:
    GroupGraphPicture(FrmEditGroup* owner, QWidget* parent);
    // Returns a reference to the owner's image_, not a copy, so anything drawn into the window's
    // image is what paintEvent shows next.
    QImage& image() { return owner_->image_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    // Not owned; image() dereferences it on every call, so the owner must outlive the picture.
    FrmEditGroup* owner_;
};
