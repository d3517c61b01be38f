#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

// The copy of a directory's yp.xml in the user's cache folder, one file per
// address, so that another address never shows this one's streams.
class YpXmlCache
{
public:
    // How long a copy stands in for the directory before it is fetched again.
    static constexpr qint64 kFreshSeconds = 60 * 60;

    explicit YpXmlCache(const QUrl &url);

    QString filePath() const { return m_path; }
    bool exists() const;
    // When the copy was written; invalid when there is none.
    QDateTime written() const;
    // A copy younger than freshSeconds (and not from the future).
    bool isFresh(const QDateTime &now = QDateTime::currentDateTimeUtc(), qint64 freshSeconds = kFreshSeconds) const;

    // The copy's bytes; empty when there is none or it cannot be read.
    QByteArray read() const;
    // Replaces the copy as a whole (never leaving half a file), with the
    // Last-Modified its server gave (none: the server named none); false,
    // with a warning in the log, when it cannot.
    bool write(const QByteArray &bytes, const QByteArray &lastModified = {}) const;
    // The server's Last-Modified for the copy, to ask whether it changed
    // since; empty when it gave none.
    QByteArray lastModified() const;
    // The server said the copy is still the directory: it counts as just
    // written. False when there is no copy to touch.
    bool touch() const;

private:
    QString m_path;
};
