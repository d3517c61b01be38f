#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class PlaybackControl;
class PlaybackState;

// The media player's Player interface: the playback state read from a
// PlaybackState, the commands forwarded to a PlaybackControl. A live stream
// cannot seek, skip or change its rate, so those are fixed or do nothing.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    static const QString kInterface;
    static const QDBusObjectPath kNoTrack;

    MprisPlayerAdaptor(QObject *host, PlaybackState *state, PlaybackControl *control);

    QString playbackStatus() const;
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const { return 0; }
    double rate() const { return 1.0; }
    void setRate(double) {}
    bool yes() const { return true; }
    bool no() const { return false; }

    // The properties whose values differ from those returned last time (all
    // of them the first time), for PropertiesChanged. Also moves the track
    // id on when a new song or station starts.
    QVariantMap takeChangedProperties();

public Q_SLOTS:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

Q_SIGNALS:
    // Part of the interface; a stream never seeks, so never emitted.
    void Seeked(qlonglong position);

private:
    void followTrack();
    QVariantMap currentProperties() const;

    PlaybackState *m_state;
    PlaybackControl *m_control;
    // What the current track id stands for, and its number.
    QString m_trackStation;
    QString m_trackSong;
    bool m_trackPlaying = false;
    quint64 m_trackNumber = 0;
    QVariantMap m_lastReported;
};
