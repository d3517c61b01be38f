#pragma once

#include "RadioBrowserKnobs.h"
#include "RequestRouter.h"

#include <QByteArrayView>
#include <QString>

class Catalogue;
class HttpRequest;
class RadioBrowserCatalogue;

// Answers under /json/: the part of Radio Browser's API that Tunora uses,
// built from the catalogue (RadioBrowserCatalogue): tags with counts,
// figures, station searches with paging and order, and the click that
// hands out a fresh stream address. The fault knobs shape the answers.
// README.md describes it.
class RadioBrowserApi
{
public:
    static constexpr QByteArrayView kPrefix = "/json/";

    RadioBrowserApi(const Catalogue &catalogue, const QString &baseUrl, const RadioBrowserKnobs &knobs);

    RequestRouter::Answer answer(const HttpRequest &request) const;

private:
    QByteArray tags(const HttpRequest &request, int *status) const;
    QByteArray stats() const;
    QByteArray search(const HttpRequest &request) const;
    QByteArray click(const QString &uuid, int *status) const;
    QByteArray number(qint64 n) const;
    QByteArray flag(bool b) const;

    const RadioBrowserCatalogue &m_stations;
    QString m_baseUrl;
    const RadioBrowserKnobs &m_knobs;
};
