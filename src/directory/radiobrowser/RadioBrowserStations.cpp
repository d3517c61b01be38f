#include "RadioBrowserStations.h"

#include "RadioBrowserJson.h"

#include <QLocale>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace RadioBrowserStations {

namespace {

bool isLineBreakOrTab(QChar c)
{
    switch (c.unicode()) {
    case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// The fields of one station object that Tunora shows.
struct Row
{
    QString uuid, name, url, urlResolved, tags, country, countryCode, codec, favicon;
    qint64 clicks = 0;
    qint64 bitrate = 0;
    bool hls = false;
};

bool readRow(simdjson::ondemand::object &object, Row &row)
{
    bool broken = false;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key))
            return false;
        simdjson::ondemand::value value;
        if (field.value().get(value))
            return false;
        if (key == "stationuuid")
            row.uuid = RadioBrowserJson::text(value, broken);
        else if (key == "name")
            row.name = RadioBrowserJson::text(value, broken);
        else if (key == "url")
            row.url = RadioBrowserJson::text(value, broken);
        else if (key == "url_resolved")
            row.urlResolved = RadioBrowserJson::text(value, broken);
        else if (key == "tags")
            row.tags = RadioBrowserJson::text(value, broken);
        else if (key == "country")
            row.country = RadioBrowserJson::text(value, broken);
        else if (key == "countrycode")
            row.countryCode = RadioBrowserJson::text(value, broken);
        else if (key == "codec")
            row.codec = RadioBrowserJson::text(value, broken);
        else if (key == "favicon")
            row.favicon = RadioBrowserJson::text(value, broken);
        else if (key == "clickcount")
            row.clicks = RadioBrowserJson::number(value, broken).value_or(0);
        else if (key == "bitrate")
            row.bitrate = RadioBrowserJson::number(value, broken).value_or(0);
        else if (key == "hls")
            row.hls = RadioBrowserJson::flag(value, broken).value_or(false);
        if (broken)
            return false;
    }
    return true;
}

QString countryName(const QString &code, const QString &country)
{
    // Qt's names are shorter than the directory's ("United Kingdom" for
    // "The United Kingdom Of Great Britain And Northern Ireland").
    if (code.size() == 2) {
        const QLocale::Territory territory = QLocale::codeToTerritory(code.toUpper());
        if (territory != QLocale::AnyTerritory)
            return QLocale::territoryToString(territory);
    }
    return oneLine(country);
}

DirectoryEntry entryOf(const Row &row, const QString &clickBase, int rank)
{
    DirectoryEntry e;
    e.rank = rank;
    const QString resolved = row.urlResolved.trimmed();
    e.urlPlaylist = resolved.isEmpty() ? row.url.trimmed() : resolved;
    e.streamDescription = oneLine(row.name);
    e.streamUsage = QString::number(std::max<qint64>(0, row.clicks));
    e.bitrate = int(std::clamp<qint64>(row.bitrate, 0, 1000000));
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    e.directory = QLatin1StringView(kDirectory);
    e.stationId = row.uuid.trimmed();
    if (!e.stationId.isEmpty())
        e.clickUrl = clickBase + QString::fromLatin1(QUrl::toPercentEncoding(e.stationId));
    e.details = details(row.tags, row.countryCode.trimmed(), row.country, row.codec);
    e.iconUrl = row.favicon.trimmed();
    e.hls = row.hls;
    return e;
}

} // namespace

QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineBreakOrTab(c)) {
            line.append(c);
            continue;
        }
        // CR LF is one line break.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        line.append(u' ');
    }
    return line.trimmed();
}

QString details(const QString &tags, const QString &countryCode, const QString &country, const QString &codec)
{
    QStringList tagList;
    for (const QString &tag : oneLine(tags).split(u',')) {
        const QString t = tag.trimmed();
        if (!t.isEmpty())
            tagList.append(t);
    }
    QStringList parts;
    if (!tagList.isEmpty())
        parts.append(tagList.join(u", "_s));
    const QString place = countryName(countryCode, country);
    if (!place.isEmpty())
        parts.append(place);
    const QString format = oneLine(codec);
    if (!format.isEmpty() && format.compare(u"UNKNOWN"_s, Qt::CaseInsensitive) != 0)
        parts.append(format);
    return parts.join(u" · "_s);
}

std::optional<Page> read(QByteArrayView json, const QString &clickBase)
{
    simdjson::ondemand::parser parser;
    const simdjson::padded_string input = RadioBrowserJson::padded(json);
    simdjson::ondemand::document document;
    simdjson::ondemand::array array;
    if (parser.iterate(input).get(document) || document.get_array().get(array))
        return std::nullopt;
    Page page;
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (element.get(value))
            return std::nullopt;
        ++page.rows;
        simdjson::ondemand::object object;
        if (const auto error = value.get_object().get(object)) {
            if (RadioBrowserJson::isBroken(error))
                return std::nullopt;
            continue; // not a station
        }
        Row row;
        if (!readRow(object, row))
            return std::nullopt;
        if (row.url.trimmed().isEmpty() && row.urlResolved.trimmed().isEmpty())
            continue;
        page.entries.append(entryOf(row, clickBase, int(page.entries.size()) + 1));
    }
    if (!RadioBrowserJson::atEnd(document))
        return std::nullopt; // something after the array
    return page;
}

}
