#pragma once

class QWidget;

// Where the program's own windows open: whole, on the screen they open on.
namespace WindowPlacement {
// Moves the window, and shrinks it when it is larger, so that it lies within
// the available area of the screen it is on (panels and docks left free).
void keepOnScreen(QWidget *window);
// Centres the window over the one it is opened from (none: over the
// screen it is on), on that window's screen, then keeps it on that screen.
void centreOver(QWidget *window, const QWidget *from);
}
