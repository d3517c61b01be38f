#pragma once

#include "ServerState.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class Catalogue;
class HttpRequest;

// Decides what a request gets: a page, a playlist, the feed, an error page
// or a live stream. Transport matters (latency, status, truncation) are
// the connection's business.
class RequestRouter
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType;
        QByteArray body;
        QByteArrayList headers; // extra "Name: value" lines
        int streamStationId = 0; // a live stream of this station follows the head
        bool icyMetadata = false;
        int metaInterval = 0; // with icyMetadata: the stream's own; 0 the usual one
        bool icyStatusLine = false; // "ICY 200 OK" instead of "HTTP/1.0 200 OK", as SHOUTcast 1 answers
        SampleDirectoryServer::StreamKind streamKind = SampleDirectoryServer::StreamKind::Mp3;
    };

    RequestRouter(const Catalogue &catalogue, const QString &baseUrl)
        : m_catalogue(catalogue), m_baseUrl(baseUrl) {}

    Answer route(const HttpRequest &request, const ServerState::Settings &settings) const;

    // Extra delay the settings ask for this request (result pages by startat).
    static int extraLatency(const HttpRequest &request, const ServerState::Settings &settings);

    static QByteArray reasonPhrase(int status);

    static QStringList streamUrls(const QString &baseUrl, int stationId);
    static QString oggUrl(const QString &baseUrl, int stationId, SampleDirectoryServer::OggCodec codec);

private:
    Answer playlist(const HttpRequest &request, const ServerState::Settings &settings) const;
    Answer stream(const HttpRequest &request, const QByteArray &id) const;
    Answer oggStream(const QByteArray &codecAndId) const;
    QByteArrayList stationHeaders(int stationId, int bitrateKbps) const;

    const Catalogue &m_catalogue;
    QString m_baseUrl;
};
