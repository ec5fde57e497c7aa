// The correction engine's busy image on the wizard's tool bar: an idle picture and eight animation
// frames, drawn in code.
#pragma once

#include <QWidget>

class QPainter;

class ProcessingImage : public QWidget
{
    Q_OBJECT
  public:
    // Picture 0 is the idle state, 1..FrameCount the frames of the animation.
    static constexpr int FrameCount = 8;

    explicit ProcessingImage(QWidget* parent = nullptr);

    // Shows a picture at once (not at the next paint); an index outside 0..FrameCount shows the idle one.
    void showPicture(int index);
    int picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int picture_ = 0;
};

// The frame after `frame` in the animation: 1, 2, ..., FrameCount, 1, ...
inline int NextProcessingFrame(int frame)
{
    return frame + 1 > ProcessingImage::FrameCount ? 1 : frame + 1;
}

// A ring of FrameCount segments filling `side` pixels: all dim for picture 0, else the segment of
// the frame lit with a fading tail behind it.
void DrawProcessingPicture(QPainter& painter, int side, int index);
