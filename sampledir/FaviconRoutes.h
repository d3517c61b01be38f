#pragma once

#include "RequestRouter.h"

#include <QByteArrayView>
#include <QString>

// Answers under /favicons/KIND/ID.EXT: the favicons the sample's Radio
// Browser stations point at, one kind of answer each, the hostile ones
// included. README.md lists them.
class FaviconRoutes
{
public:
    static constexpr QByteArrayView kPrefix = "/favicons/";

    enum class Kind {
        None,           // no favicon address at all
        Png,            // a 32 x 32 PNG in the station's colour
        Ico,            // an icon file holding 16 x 16 and 48 x 48 images
        Svg,            // SVG text
        Oversized,      // a PNG of some 300 KiB
        NotAnImage,     // a web page sent as image/png
        Missing,        // 404
        RedirectLoop,   // redirects to itself
        Moved,          // redirects (301) to the station's PNG
        Bomb,           // a PNG of 60 KiB that decodes to 64 MB
        HugeDimensions, // a PNG header claiming 100000 x 100000
    };

    explicit FaviconRoutes(const QString &baseUrl) : m_baseUrl(baseUrl) {}

    RequestRouter::Answer answer(const QByteArray &path) const;

    // The kind Radio Browser's answer gives this station: every kind in
    // turn, by id, PNG the most frequent.
    static Kind kindOf(int stationId);
    // The station's favicon address (empty for None).
    static QString url(const QString &baseUrl, int stationId);
    static QString url(const QString &baseUrl, Kind kind, int stationId);

private:
    QString m_baseUrl;
};
