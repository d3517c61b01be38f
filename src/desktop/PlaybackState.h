#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// What is playing, as the desktop should see it. The app sets it; the media
// player interface and anything else that shows playback read it. Setters
// that change nothing emit nothing.
class PlaybackState : public QObject
{
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };
    Q_ENUM(Status)

    explicit PlaybackState(QObject *parent = nullptr);

    Status status() const { return m_status; }
    QString stationName() const { return m_stationName; }
    // The stream's current title, often "Artist - Title"; empty when unknown.
    QString songTitle() const { return m_songTitle; }
    // The station's art when there is some (the app gives its icon's kept copy, a file: URL).
    QUrl iconUrl() const { return m_iconUrl; }
    // 0 (silent) to 1 (full).
    double volume() const { return m_volume; }

    void setStatus(Status status);
    void setStationName(const QString &name);
    void setSongTitle(const QString &title);
    void setIconUrl(const QUrl &url);
    // Bounded to 0..1.
    void setVolume(double volume);

Q_SIGNALS:
    void changed();

private:
    Status m_status = Status::Stopped;
    QString m_stationName;
    QString m_songTitle;
    QUrl m_iconUrl;
    double m_volume = 1.0;
};
