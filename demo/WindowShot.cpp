#include "WindowShot.h"

#include "EventWait.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

constexpr int kExposeTimeoutMs = 5000;
constexpr int kSettleMs = 300;

// A picture of one colour shows nothing: the window was never painted.
bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    // Samples every third pixel of every third row: a 900 by 600 picture needs at most 60000
    // reads.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// The picture written as PNG, or the result says why not: `blank` when it shows nothing.
WindowShot::Result written(WindowShot::Result result, const QImage &image, const QString &path, const QString &blank)
{
    if (isBlank(image)) {
        result.error = blank;
        return result;
    }
    if (!image.save(path, "PNG")) {
        result.error = u"cannot write %1"_s.arg(path);
        return result;
    }
    result.saved = true;
    result.width = image.width();
    result.height = image.height();
    return result;
}

} // namespace

WindowShot::Result WindowShot::save(QWidget *window, const QString &path)
{
    Result result;
    window->show();
    window->raise();
    const bool exposed = EventWait::until(
        [window] { return window->windowHandle() && window->windowHandle()->isExposed(); },
        kExposeTimeoutMs) == EventWait::Result::Done;
    if (!exposed) {
        result.error = u"the window was not shown on the screen"_s;
        return result;
    }
    EventWait::pause(kSettleMs);
    // Paints now and hands the pixels to the window system before we read them back.
    window->repaint();

    QImage image;
    if (QGuiApplication::platformName() == u"xcb"_s) {
        if (QScreen *screen = window->screen())
            image = screen->grabWindow(window->winId()).toImage();
        result.how = u"from the X server"_s;
    }
    if (isBlank(image)) {
        image = window->grab().toImage();
        result.how = u"rendered by the widget"_s;
    }
    return written(result, image, path, u"the window's picture is empty"_s);
}

WindowShot::Result WindowShot::saveScreen(QWidget *window, const QString &path)
{
    Result result;
    result.how = u"from the X server"_s;
    QScreen *screen = window->screen();
    if (QGuiApplication::platformName() != u"xcb"_s || !screen) {
        result.error = u"only an X server shows a whole screen"_s;
        return result;
    }
    // The root window: whatever the window manager drew, frames included.
    return written(result, screen->grabWindow(0).toImage(), path, u"the screen's picture is empty"_s);
}
