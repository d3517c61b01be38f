#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class Recording;

// Ends a recording that a title watch began once the song it records gives
// way to another: the first song the recording names is the one; the next
// different one stops it. A station whose title never changes is stopped
// after kLongestMs. Goes when the recording has ended.
class UntilSongChanges : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLongestMs = 30 * 60 * 1000;

    explicit UntilSongChanges(Recording *recording, QObject *parent = nullptr);

    // Before the recording names its first song: a shorter bound (tests).
    void setLongestMs(int ms) { m_longest.start(ms); }

private:
    void check();
    void stop();

    QPointer<Recording> m_recording;
    QString m_song;
    QTimer m_longest;
};
