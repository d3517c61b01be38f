#pragma once

#include "RadioBrowserKnobs.h"
#include "SampleDirectoryServer.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

// What the public server object and its serving thread share: the knobs,
// the request log and a few counters. Every member is safe to call from
// either thread.
class ServerState
{
public:
    using PlaylistShape = SampleDirectoryServer::PlaylistShape;
    using BodyMode = SampleDirectoryServer::BodyMode;
    using TitleEncoding = SampleDirectoryServer::TitleEncoding;
    using StreamKind = SampleDirectoryServer::StreamKind;

    // The knobs that hold until changed, as one consistent copy.
    struct Settings
    {
        int latencyMs = 0;
        QHash<int, int> pageLatencyMs; // startat -> extra ms
        BodyMode bodyMode = BodyMode::Normal;
        PlaylistShape playlistShape = PlaylistShape::Normal;
        int streamDurationS = 0;
        int titleIntervalS = 3;
        QStringList streamTitles; // replace the catalogue's when not empty
        TitleEncoding titleEncoding = TitleEncoding::Utf8;
        int streamStallS = 0; // streams fall silent after this long (0: never)
        QString latestVersion = QStringLiteral("1.0.0");
        QByteArray feedBody; // overrides latestVersion when not empty
        std::optional<QString> holdPart; // requests whose "path?query" contains it wait to be released
        RadioBrowserKnobs radioBrowser;
        int bodyBytesPerSecond = 0; // ordinary bodies paced at this rate; 0 = at once
        int ypXmlEdition = 0;       // see IcecastDirectory
        bool hlsEnded = false;      // HLS media playlists end (#EXT-X-ENDLIST)

        bool holds(const QString &pathAndQuery) const
        {
            return (holdPart && pathAndQuery.contains(*holdPart)) || radioBrowser.silences(pathAndQuery);
        }
    };

    Settings settings() const;
    void change(const std::function<void(Settings &)> &edit);

    // The "next N" knobs. Each take*() uses one up.
    void addRefusals(int n);
    // Every connection refused until ms milliseconds from now.
    void refuseFor(int ms);
    void addDrops(int n);
    void setForcedStatus(int status, int n);
    bool takeRefusal(); // one of the next n, or any while refusing for a time
    bool takeDrop();
    int takeForcedStatus(); // 0 when none is due

    void resetKnobs();

    // The request log, and how often each "path?query" came; kept only
    // while logging is on.
    void setRequestLogging(bool on);
    void logRequest(const QString &pathAndQuery);
    QStringList requests() const;
    QStringList distinctRequests() const;
    int timesRequested(const QString &pathAndQuery) const;

    std::atomic<qint64> streamBytesSent{0};
    std::atomic<int> openConnections{0};
    std::atomic<int> openStreams{0};
    std::atomic<int> heldRequests{0};
    std::array<std::atomic<int>, 3> streamsServed{}; // by StreamKind

    void countStream(StreamKind kind) { ++streamsServed.at(std::size_t(kind)); }

private:
    mutable QMutex m_mutex;
    Settings m_settings;
    int m_refusals = 0;
    QDeadlineTimer m_refuseUntil; // expired: none refused for a time
    int m_drops = 0;
    int m_forcedStatus = 0;
    int m_forcedCount = 0;
    bool m_logging = true;
    QStringList m_requests;
    QStringList m_distinct;      // in order of first arrival
    QHash<QString, int> m_times; // "path?query" -> how often it came
};
