// Placing a top-level window so that all of it, its frame and title bar included, lies on the screen.
#include "controls/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowPlacement {

namespace {

int FitAxis(int start, int length, int first, int room)
{
    if (length >= room)
        return first;
    return std::clamp(start, first, first + room - length);
}

QRect AvailableOf(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins MarginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void Fit(QWidget* window)
{
    const QRect available = AvailableOf(window);
    if (available.isEmpty())
        return;
    const QPoint at = FitFrame(window->frameGeometry(), available);
    // A window's position is its frame's: moving a hidden one makes the platform place it so, where
    // a geometry set at (0, 0) puts the client there and the title bar above the screen.
    if (!window->isVisible() || at != window->frameGeometry().topLeft())
        window->move(at);
}

// Fits the window again once it is shown, and once more when it is first activated: a window
// manager frames a window after it is shown, and a window placed before its frame margins were
// known (its client at the top of the screen) would keep its title bar above the screen.
class ShowFit : public QObject
{
  public:
    explicit ShowFit(QWidget* window) : QObject(window), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        QWidget* w = window_;
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, w, [w] { Fit(w); });
        } else if (event->type() == QEvent::WindowActivate) {
            QTimer::singleShot(0, w, [w] { Fit(w); });
            w->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget* window_;
};

} // namespace

QPoint FitFrame(const QRect& frame, const QRect& available)
{
    return {FitAxis(frame.left(), frame.width(), available.left(), available.width()),
            FitAxis(frame.top(), frame.height(), available.top(), available.height())};
}

QRect PlaceFrame(QSize client, const QMargins& margins, QPoint wanted, const QRect& available)
{
    const QRect frame(wanted, client.grownBy(margins));
    return QRect(FitFrame(frame, available), frame.size());
}

QSize FitSize(QSize wanted, QSize minimum, const QMargins& margins, const QRect& available)
{
    const QSize room = available.size().shrunkBy(margins);
    return wanted.boundedTo(room).expandedTo(minimum);
}

QSize FitSizeOnScreen(const QWidget* window, QSize wanted, QSize minimum)
{
    const QRect available = AvailableOf(window);
    return available.isEmpty() ? wanted.expandedTo(minimum)
                               : FitSize(wanted, minimum, MarginsOf(window), available);
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    Fit(window);
    if (!window->isVisible())
        window->installEventFilter(new ShowFit(window));
}

} // namespace WindowPlacement
