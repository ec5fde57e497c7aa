// A row of channel link buttons: one mono button a channel, one pair button a stereo pair.
#pragma once

#include <QWidget>

#include <array>

class UCButton;

class UCLink : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int MonoCount = 8;
    static constexpr int PairCount = 4;

    explicit UCLink(QWidget* parent = nullptr);

    // Channel type 0 inputs, 1 outputs; channel count 2, 4 or 8 (any other count changes no
    // button). Every button comes out unlit and enabled.
    void Initialize(int ttypeChn, int tnumChn);
    void SetBtnMn(int index, int status, int enabled);
    void SetBtnSt(int index, int status, int enabled);

    int channelType() const { return typeChn_; }
    int channelCount() const { return numChn_; }
    UCButton* monoButton(int index) const;
    UCButton* pairButton(int index) const;

  signals:
    void MonoLinkClick(int Index);
    void StereoLinkClick(int Index);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString monoCaption(int index) const;
    QString pairCaption(int index) const;

    std::array<UCButton*, MonoCount> mono_{};
    std::array<UCButton*, PairCount> pair_{};
    int typeChn_ = 0;
    int numChn_ = 0;
};
