#pragma once

#include "RequestRouter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Catalogue;
class HttpRequest;

// The sample's Icecast directory: /yp.xml, one <entry> per catalogue
// station, written with the quirks of the real file (entities, some escaped
// twice, "&#039;" for apostrophes, bit rates in bit/s or as free text, runs
// of blanks, control characters, genres in several spellings, channels and
// samplerate always 0), plus an entry without a listen_url and one that
// repeats another's. Each listen_url is the station's live stream here.
class IcecastDirectory
{
public:
    static constexpr QByteArrayView kPath = "/yp.xml";

    // A stream as a reader of the file must list it: plain texts.
    struct Stream
    {
        QString name;
        QString listenUrl;
        QString serverType;
        int bitrate = 0; // kbit/s, 0 when the file gives none
        QString genre;   // as listed, blanks collapsed
        QStringList genreWords; // lower case, each once
        QString song;
    };

    // edition: 0 is the catalogue as it is; from 1 on, the file begins with
    // one more stream, "Edition N", so that one copy can be told from another,
    // and every station with a song has moved on to its Nth title.
    IcecastDirectory(const Catalogue &catalogue, const QString &baseUrl, int edition = 0);

    // The streams a reader lists, in the file's order: without the entry
    // that has no address and the one that repeats an address.
    const QList<Stream> &streams() const { return m_streams; }
    QByteArray file() const { return m_file; }
    RequestRouter::Answer answer() const;
    // The answer to a request for an edition: the file, with its
    // Last-Modified; 304 and no body when the request's If-Modified-Since
    // names that edition's.
    static RequestRouter::Answer answer(const HttpRequest &request, const Catalogue &catalogue,
                                        const QString &baseUrl, int edition);
    // An edition's Last-Modified: one minute later for each.
    static QByteArray lastModified(int edition);

    static QString url(const QString &baseUrl);

private:
    QList<Stream> m_streams;
    QByteArray m_file;
};
