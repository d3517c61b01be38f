#include "WindowPlacement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Puts the frame's corner there. Until the window is first shown Qt knows no
// frame, and a position is where its inside goes.
void moveFrameTo(QWidget *window, const QPoint &corner, const QMargins &margins)
{
    const QMargins known = frameMargins(window);
    window->move(corner + QPoint(margins.left() - known.left(), margins.top() - known.top()));
}

// Within the screen's available area, the frame included.
void fit(QWidget *window, const QMargins &margins)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize room = available.size().shrunkBy(margins);
    const QSize fitted = window->size().boundedTo(room);
    if (fitted != window->size())
        window->resize(fitted);
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    if (frame.topLeft() != window->geometry().marginsAdded(margins).topLeft())
        moveFrameTo(window, frame.topLeft(), margins);
}

} // namespace

void WindowPlacement::keepOnScreen(QWidget *window)
{
    if (window)
        fit(window, frameMargins(window));
}

void WindowPlacement::centreOver(QWidget *window, const QWidget *from)
{
    if (!window)
        return;
    const bool over = from && from != window && from->isVisible();
    // A window not yet shown has no frame: the one it comes from shows what
    // the window manager will put around it.
    QMargins margins = frameMargins(window);
    if (margins.isNull() && over)
        margins = frameMargins(from);
    if (over)
        window->setScreen(from->screen());
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(over ? from->frameGeometry().center() : screen->availableGeometry().center());
    moveFrameTo(window, frame.topLeft(), margins);
    fit(window, margins);
}
