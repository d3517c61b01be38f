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
    // A copy younger than kFreshSeconds (and not from the future).
    bool isFresh(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    // The copy's bytes; empty when there is none or it cannot be read.
    QByteArray read() const;
    // Replaces the copy as a whole (never leaving half a file); false, with
    // a warning in the log, when it cannot.
    bool write(const QByteArray &bytes) const;

private:
    QString m_path;
};
