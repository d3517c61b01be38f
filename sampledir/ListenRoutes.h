#pragma once

#include "RequestRouter.h"
#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QString>

class Catalogue;
class HttpRequest;

// Answers under /listen/ID/: a station's playlists of every kind today's
// stations hand out, each with the Content-Type real servers give it (some
// deliberately vague), nested and relative ones, one naming only local
// files, the stream behind an "ICY 200 OK" status line or a vague type,
// and a web page. README.md lists them.
class ListenRoutes
{
public:
    static constexpr QByteArrayView kPrefix = "/listen/";
    static constexpr QLatin1StringView kIcyStatusStream{"icy"};
    static constexpr QLatin1StringView kOctetStream{"stream.bin"};
    static constexpr QLatin1StringView kStationPage{"home.html"};
    static constexpr int kMaxChain = 9;

    ListenRoutes(const Catalogue &catalogue, const QString &baseUrl) : m_catalogue(catalogue), m_baseUrl(baseUrl) {}

    RequestRouter::Answer route(const HttpRequest &request) const;

    static QString fileName(SampleDirectoryServer::PlaylistKind kind);
    static QString chainName(int levels);
    static QString url(const QString &baseUrl, int stationId, const QString &name);

private:
    const Catalogue &m_catalogue;
    QString m_baseUrl;
};
