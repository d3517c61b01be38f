#pragma once

#include <QString>

// What the window says of the station playing: its live song and its name,
// in the now-playing field, the window title and the tray icon's tip.
struct NowPlaying
{
    QString station; // as the directory lists it, entities decoded
    QString song;    // from the stream; empty until the first title comes
    QString status;  // said in place of the song: "The stream has ended."

    // "Song — Station", "Station — status", or the station alone.
    QString line() const;
    // "Song — Station — Tunora", "Station — Tunora", or the program's own
    // title (which may name the directory) when nothing plays.
    QString windowTitle(const QString &idleTitle) const;
};
