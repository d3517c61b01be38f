/*
 * Builds request paths as text to be appended to a server's base address. The station searches
 * share one helper that adds the order and ends in "&", so page() can append limit and offset
 * without looking at what came before.
 */
#include "RadioBrowserQuery.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace RadioBrowserQuery {

namespace {

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The filter is either empty or ends in "&": "name=jazz&" by clickcount gives
// "/json/stations/search?name=jazz&hidebroken=true&order=clickcount&reverse=true&".
QString search(const QString &filter, const QString &order)
{
    return u"/json/stations/search?"_s + filter + u"hidebroken=true&order="_s + order + u"&reverse=true&"_s;
}

} // namespace

QString tags(int limit)
{
    return u"/json/tags?order=stationcount&reverse=true&hidebroken=true&limit="_s + QString::number(limit);
}

QString stats()
{
    return u"/json/stats"_s;
}

QString stationsWithTag(const QString &tag)
{
    // Tags are stored in lower case and matched case-sensitively.
    return search(u"tag="_s + encoded(tag.trimmed().toLower()) + u"&tagExact=true&"_s, u"clickcount"_s);
}

QString stationsNamed(const QString &text)
{
    return search(u"name="_s + encoded(text.trimmed()) + u'&', u"clickcount"_s);
}

QString stationsBy(const QString &order)
{
    return search(QString(), order);
}

QString page(const QString &search, int limit, int offset)
{
    return search + u"limit="_s + QString::number(limit) + u"&offset="_s + QString::number(offset);
}

QString clickPath()
{
    return u"/json/url/"_s;
}

}
