#pragma once

#include <QString>

class QWidget;

// Saves a picture of a top-level window as PNG. On an X server it reads the
// window's pixels back from the server, as a screenshot tool would; elsewhere
// (the offscreen platform) it renders the widget.
namespace WindowShot {

struct Result
{
    bool saved = false;
    QString how;   // "from the X server" or "rendered by the widget"
    QString error; // why nothing was saved
    int width = 0;
    int height = 0;
};

Result save(QWidget *window, const QString &path);
// The whole screen the window is on, its frame and the windows around it
// too, as a user sees them; only on an X server.
Result saveScreen(QWidget *window, const QString &path);

} // namespace WindowShot
