/*
 * Turns the JSON array of one station answer into directory entries in a single forward pass.
 * read() walks the array, readRow() gathers one object's fields as views into the parser's memory,
 * and EntryMaker copies them into a DirectoryEntry, so a row has to be turned into an entry while
 * the parser still lives. Text for display goes through oneLine() and details(). Damaged JSON
 * rejects the whole answer, while a row that is merely unusable is passed over.
 */
#include "RadioBrowserStations.h"

#include "RadioBrowserJson.h"

#include <QHash>
#include <QLocale>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace RadioBrowserStations {

namespace {

bool isLineBreakOrTab(QChar c)
{
    // Besides the ASCII controls these are Unicode's next line, line separator and paragraph
    // separator, which would break a displayed line just as \n does.
    switch (c.unicode()) {
    case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// The fields of one station object that Tunora shows, as views into the
// parser's own copy of the strings (valid while the parser lives), so that
// only what is shown becomes a QString.
struct Row
{
    std::string_view uuid, name, url, urlResolved, tags, country, countryCode, codec, favicon;
    qint64 clicks = 0;
    qint64 bitrate = 0;
    bool hls = false;
};

// A value that is not a string, such as null, gives an empty view; broken is raised only for an
// error that isBroken() counts as damage. It is never lowered here, so one flag can serve a whole
// row.
std::string_view viewOf(RadioBrowserJson::Value &value, bool &broken)
{
    std::string_view s;
    if (const auto error = value.get_string().get(s)) {
        broken = broken || RadioBrowserJson::isBroken(error);
        return {};
    }
    return s;
}

// Copies nothing: the result points into the same bytes and lives no longer than they do.
QByteArrayView trimmed(std::string_view s)
{
    return QByteArrayView(s.data(), qsizetype(s.size())).trimmed();
}

QString textOf(std::string_view s)
{
    return QString::fromUtf8(trimmed(s));
}

// Fields may come in any order and unknown keys are ignored; a missing field keeps its default
// from Row, and of a repeated key the later value wins. False means that the JSON itself is
// damaged, upon which read() drops the whole answer and not just this row.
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
            row.uuid = viewOf(value, broken);
        else if (key == "name")
            row.name = viewOf(value, broken);
        else if (key == "url")
            row.url = viewOf(value, broken);
        else if (key == "url_resolved")
            row.urlResolved = viewOf(value, broken);
        else if (key == "tags")
            row.tags = viewOf(value, broken);
        else if (key == "country")
            row.country = viewOf(value, broken);
        else if (key == "countrycode")
            row.countryCode = viewOf(value, broken);
        else if (key == "codec")
            row.codec = viewOf(value, broken);
        else if (key == "favicon")
            row.favicon = viewOf(value, broken);
        else if (key == "clickcount")
            row.clicks = RadioBrowserJson::number(value, broken).value_or(0);
        else if (key == "bitrate")
            row.bitrate = RadioBrowserJson::number(value, broken).value_or(0);
        else if (key == "hls")
            row.hls = RadioBrowserJson::flag(value, broken).value_or(false);
        // Checked after each field, so that a half-read row never becomes an entry.
        if (broken)
            return false;
    }
    return true;
}

// A two-letter code that Qt knows wins: "gb" is raised to "GB" and gives Qt's name for it. Any
// other code, an empty one included, falls back to the directory's own text, which may be empty
// too.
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

// Builds the entries of one answer; what repeats from station to station
// (the directory's name, country names) is made once.
class EntryMaker
{
public:
    explicit EntryMaker(const QString &clickBase) : m_clickBase(clickBase) {}

    DirectoryEntry make(const Row &row, int rank)
    {
        DirectoryEntry e;
        e.rank = rank;
        // The resolved address is preferred and url stands in when it is blank; read() has already
        // passed over rows where both are.
        const QByteArrayView resolved = trimmed(row.urlResolved);
        e.urlPlaylist = QString::fromUtf8(resolved.isEmpty() ? trimmed(row.url) : resolved);
        e.streamDescription = oneLine(QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
        e.streamUsage = QString::number(std::max<qint64>(0, row.clicks));
        // Clamped while still 64 bits wide, so the narrowing to int cannot overflow: -5 becomes 0
        // and 3000000000 becomes 1000000.
        e.bitrate = int(std::clamp<qint64>(row.bitrate, 0, 1000000));
        e.addressKind = DirectoryEntry::AddressKind::Resolvable;
        e.directory = m_directory;
        e.stationId = textOf(row.uuid);
        // A station without an id gets no click address. The id is percent-encoded so that a slash
        // in it, for instance, becomes %2F and does not start a new path segment.
        if (!e.stationId.isEmpty())
            e.clickUrl = m_clickBase + QString::fromLatin1(QUrl::toPercentEncoding(e.stationId));
        e.details = details(textOf(row.tags), place(row), textOf(row.codec));
        e.iconUrl = textOf(row.favicon);
        e.hls = row.hls;
        return e;
    }

private:
    QString place(const Row &row)
    {
        // Both parts belong in the key, since the country text decides whenever the code does not.
        // The zero byte between them keeps pairs such as "A" + "BC" and "AB" + "C" apart.
        const QByteArray key = trimmed(row.countryCode).toByteArray() + '\0' + trimmed(row.country).toByteArray();
        auto it = m_places.constFind(key);
        if (it == m_places.cend())
            it = m_places.insert(key, countryName(textOf(row.countryCode), textOf(row.country)));
        return *it;
    }

    QString m_clickBase;
    QString m_directory = QString::fromLatin1(kDirectory);
    QHash<QByteArray, QString> m_places;
};

} // namespace

// Neighbouring blanks are not merged: "A\n\nB" keeps two between its letters. "Jazz\r\nFM\t"
// becomes "Jazz FM", the first two controls giving one blank and the blank made from the tab being
// trimmed off the end.
QString oneLine(const QString &text)
{
    const bool clean = std::none_of(text.cbegin(), text.cend(), isLineBreakOrTab);
    if (clean)
        return text.trimmed();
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
    return std::move(line).trimmed();
}

// Tags "jazz,, smooth", place "France" and codec "MP3" give "jazz, smooth · France · MP3": the
// empty tag is dropped, and a separator is written only when something already stands before it.
QString details(const QString &tags, const QString &place, const QString &codec)
{
    QString line;
    line.reserve(tags.size() + place.size() + codec.size() + 16);
    const QString tagText = oneLine(tags);
    // The last tag has no comma after it, so the end of the text stands in for one; from then
    // becomes size + 1, which ends the loop. Empty text makes one round and adds nothing.
    for (qsizetype from = 0; from <= tagText.size();) {
        qsizetype comma = tagText.indexOf(u',', from);
        if (comma < 0)
            comma = tagText.size();
        const QStringView tag = QStringView(tagText).mid(from, comma - from).trimmed();
        if (!tag.isEmpty()) {
            if (!line.isEmpty())
                line.append(u", ");
            line.append(tag);
        }
        from = comma + 1;
    }
    const auto add = [&line](QStringView part) {
        if (part.isEmpty())
            return;
        if (!line.isEmpty())
            line.append(u" · ");
        line.append(part);
    };
    add(place);
    const QString format = oneLine(codec);
    // "UNKNOWN", in any letter case, says nothing to the listener and is left out like an empty
    // codec.
    if (format.compare(u"UNKNOWN"_s, Qt::CaseInsensitive) != 0)
        add(format);
    return line;
}

std::optional<Page> read(QByteArrayView json, const QString &clickBase)
{
    // Parser and input are declared first, so they outlive the document and the views that point
    // into them. simdjson needs the padded copy because it may read past the last byte.
    simdjson::ondemand::parser parser;
    const simdjson::padded_string input = RadioBrowserJson::padded(json);
    simdjson::ondemand::document document;
    simdjson::ondemand::array array;
    // On-demand parsing finds many errors only when it reaches the value concerned, so passing
    // this test does not prove the rest sound; each later step checks for itself.
    if (parser.iterate(input).get(document) || document.get_array().get(array))
        return std::nullopt;
    Page page;
    EntryMaker maker(clickBase);
    for (auto element : array) {
        simdjson::ondemand::value value;
        if (element.get(value))
            return std::nullopt;
        ++page.rows;
        simdjson::ondemand::object object;
        // A number or string among the stations is skipped, but damaged JSON ends the reading,
        // since the parser cannot tell where the next element begins.
        if (const auto error = value.get_object().get(object)) {
            if (RadioBrowserJson::isBroken(error))
                return std::nullopt;
            continue; // not a station
        }
        Row row;
        if (!readRow(object, row))
            return std::nullopt;
        if (trimmed(row.url).isEmpty() && trimmed(row.urlResolved).isEmpty())
            continue;
        // The rank counts entries kept, not rows received: if the second of three rows has no
        // address, rows is 3 and the ranks are 1 and 2.
        page.entries.append(maker.make(row, int(page.entries.size()) + 1));
    }
    if (!RadioBrowserJson::atEnd(document))
        return std::nullopt; // something after the array
    return page;
}

}
