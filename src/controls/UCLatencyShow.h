// A row of up to eight latency cells: the latency on a rounded cell, the channel name below.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class UCLatencyShow : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int CellCount = 8;

    explicit UCLatencyShow(QWidget* parent = nullptr);

    // Lays out nLatency cells (1 to 8) named after the side the edit window shows.
    void Inizialize(int nLatency);
    void InizializePosition(int nOut) { Inizialize(nOut); }
    // Shows a value in a cell, on an orange cell when fLinkValue is 1, else a grey one.
    void SetLatency(int ix, const QString& strValue, int fLinkValue);

    int shownCells() const { return shown_; }
    bool cellVisible(int ix) const;
    QString value(int ix) const;
    QString channelName(int ix) const;
    bool marked(int ix) const;
    quint32 cellFill(int ix) const;
    QRect cellRect(int ix) const;
    QRect valueRect(int ix) const;
    QRect nameRect(int ix) const;
    int focusedCell() const { return focusCell_; }

  signals:
    void LatencyClick(int Index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int valueCellAt(QPoint pt) const;

    struct Cell
    {
        int left = 0; // layout units
        bool visible = true;
        bool marked = false;
        QString value = QStringLiteral("20.10");
        QString name;
    };
    std::array<Cell, CellCount> cells_{};
    int shown_ = CellCount;
    int pressedCell_ = -1;
    int focusCell_ = 0;
};
