/*
 * Builds an Icecast directory file from the catalogue, together with the plain list a correct
 * reader should get out of it. The constructor makes both in one pass: the XML receives the
 * distorted texts, m_streams the clean values. The distortions depend on the station id through
 * remainders, so the same catalogue, base address and edition give the same file again. The static
 * answer() builds a file for a single request, and skips that work when the client already has the
 * edition.
 */
#include "IcecastDirectory.h"

#include "Catalogue.h"
#include "HttpRequest.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The directory escapes apostrophes as "&#039;".
QString escaped(const QString &text)
{
    // Works character by character, so the ampersand of an entity just written is not escaped
    // again.
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&#039;"_s; break;
        default: out += c;
        }
    }
    return out;
}

// A text as station id `id` has it in the file: some escaped twice, some
// with runs of blanks, some with control characters.
QString quirky(const QString &plain, int id)
{
    // The quirks add up when an id is a multiple of several numbers: 775 is divisible by 31 and 25
    // and gets both blanks and double escaping. For id 31 "Radio One" becomes "  Radio   One ";
    // for id 25 an ampersand ends up as "&amp;amp;". Escaping comes last, over the finished text.
    QString text = plain;
    if (id % 31 == 0)
        text = u"  "_s + text.replace(u' ', u"   "_s) + u' ';
    if (id % 53 == 0)
        text = QChar(0x86) + text + u'\t';
    return id % 25 == 0 ? escaped(escaped(text)) : escaped(text);
}

// The distinct lower-case words in order of first appearance: "Pop/Rock, pop" gives "pop" and
// "rock".
QStringList words(const QString &genre)
{
    QStringList out;
    QString lower = genre.toLower();
    lower.replace(u',', u' ').replace(u'/', u' ');
    for (const QString &word : lower.split(u' ', Qt::SkipEmptyParts)) {
        if (!out.contains(word))
            out.append(word);
    }
    return out;
}

// A catalogue genre as a station owner would type it.
QString genreName(const QString &catalogueName)
{
    QString name = catalogueName.trimmed();
    // Takes the article and the quote away together: "The '80s" becomes "80s".
    name.remove(u"The '"_s);
    return name;
}

// The genre field in one of the spellings the directory has seen.
QString genreText(const QString &root, const QString &genre, int id)
{
    // A root genre stands alone instead of being named twice. For Rock and Indie, id 7 gives
    // "Rock, Indie", id 11 "Rock/Indie" and id 1 "rock indie". The first match wins, so id 77 has
    // the comma.
    const QStringList parts = root == genre ? QStringList{root} : QStringList{root, genre};
    if (id % 7 == 0)
        return parts.join(u", "_s);
    if (id % 11 == 0)
        return parts.join(u'/');
    return words(parts.join(u' ')).join(u' ');
}

QString bitrateText(int kbps, int id)
{
    // An unknown rate becomes free text or, for ids such as 3, nothing. A rate of 128 reads
    // "128000" for id 13, "128k" for id 17 and "128-320" for id 19; the tests run in that order,
    // so id 221, a multiple of 13 and 17, has "128000".
    if (kbps == 0) {
        static const QStringList unknown = {u"vbr"_s, u"Quality 4,00"_s, u"NA"_s, QString()};
        return unknown.at(id % unknown.size());
    }
    if (id % 13 == 0)
        return QString::number(kbps * 1000);
    if (id % 17 == 0)
        return QString::number(kbps) + u'k';
    if (id % 19 == 0)
        return QString::number(kbps) + u"-320"_s;
    return QString::number(kbps);
}

QString serverType(int id)
{
    // The last digit of the id picks the type: 6 is AAC+, 7 AAC, 8 Ogg and the rest MPEG.
    // Multiples of 101 get "data" instead, so 606 is not AAC+.
    static const QStringList types = {u"audio/mpeg"_s, u"audio/mpeg"_s, u"audio/mpeg"_s, u"audio/mpeg"_s,
                                      u"audio/mpeg"_s, u"audio/mpeg"_s, u"audio/aacp"_s, u"audio/aac"_s,
                                      u"application/ogg"_s, u"audio/mpeg"_s};
    return id % 101 == 0 ? u"data"_s : types.at(id % types.size());
}

// Inserts the texts as they are: callers must have escaped them, or a stray "&" would break the
// XML.
void appendEntry(QString &xml, const QString &name, const QString &url, const QString &type,
                 const QString &bitrate, const QString &genre, const QString &song)
{
    xml += u"<entry>\n<server_name>"_s + name + u"</server_name>\n<listen_url>"_s + url
        + u"</listen_url>\n<server_type>"_s + type + u"</server_type>\n<bitrate>"_s + bitrate
        + u"</bitrate>\n<channels>0</channels>\n<samplerate>0</samplerate>\n<genre>"_s + genre
        + u"</genre>\n<current_song>"_s + song + u"</current_song>\n</entry>\n"_s;
}

} // namespace

IcecastDirectory::IcecastDirectory(const Catalogue &catalogue, const QString &baseUrl, int edition)
{
    // Maps a genre to its root, and a root to itself, which lets genreText() see that there is one
    // name to write.
    QHash<QString, QString> rootOf;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        rootOf.insert(root.name, root.name);
        for (const QString &sub : root.subGenres)
            rootOf.insert(sub, root.name);
    }
    const QList<Catalogue::Station> &stations = catalogue.stations();
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<directory>\n"_s;
    xml.reserve(stations.size() * 420);

    const QString streamBase = baseUrl + u"/stream/"_s;
    // The query makes this address differ from the first station's own, so a reader does not take
    // the two for duplicates.
    if (edition > 0 && !stations.isEmpty()) {
        const Stream s{u"Edition "_s + QString::number(edition),
                       streamBase + QString::number(stations.first().id) + u"?edition="_s + QString::number(edition),
                       u"audio/mpeg"_s, 128, u"edition"_s, {u"edition"_s}, QString()};
        appendEntry(xml, s.name, escaped(s.listenUrl), s.serverType, u"128"_s, s.genre, QString());
        m_streams.append(s);
    }
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const Catalogue::Station &station = stations.at(i);
        const int id = station.id;
        QString genre = genreText(genreName(rootOf.value(station.genre)), genreName(station.genre), id);
        if (id % 29 == 0)
            genre = genre.toUpper();
        QString song = station.song;
        // A station without a song stays without one. The titles go round: with three of them,
        // edition 4 takes index 1. The list must not be empty here, or the remainder would divide
        // by zero.
        if (edition > 0 && !song.isEmpty()) {
            const QStringList titles = catalogue.streamTitles(id);
            song = titles.at(edition % titles.size());
        }
        // Keeps the values from before quirky() and bitrateText(), which are what a reader has to
        // recover from the entry.
        const Stream s{station.name, streamBase + QString::number(id), serverType(id), station.bitrate, genre,
                       words(genre), song};
        appendEntry(xml, quirky(s.name, id), escaped(s.listenUrl), s.serverType, bitrateText(s.bitrate, id),
                    quirky(s.genre, id), quirky(s.song, id));
        m_streams.append(s);
        if (i == 9) // no address: skipped by readers
            appendEntry(xml, u"Unaddressed Radio"_s, QString(), u"audio/mpeg"_s, u"128"_s, u"misc"_s, QString());
        // Counted from the end of the list so that an edition entry at its front makes no
        // difference: index 5 of 20 streams or 6 of 21 is the sixth station both times. The repeat
        // is not added to m_streams, and a catalogue of fewer than 20 stations has none.
        if (i == 19) { // another name for an address listed before
            const Stream &first = m_streams.at(m_streams.size() - 15);
            appendEntry(xml, escaped(first.name + u" (relay)"_s), escaped(first.listenUrl), first.serverType,
                        u"64"_s, escaped(first.genre), escaped(first.song));
        }
    }
    xml += u"</directory>\n"_s;
    m_file = xml.toUtf8();
}

RequestRouter::Answer IcecastDirectory::answer() const
{
    RequestRouter::Answer a;
    a.contentType = "text/xml; charset=utf-8";
    a.body = m_file;
    return a;
}

RequestRouter::Answer IcecastDirectory::answer(const HttpRequest &request, const Catalogue &catalogue,
                                               const QString &baseUrl, int edition)
{
    const QByteArray modified = lastModified(edition);
    RequestRouter::Answer a;
    // Compared as text, not as a time: a date other than this edition's exact one, even a later
    // one, gets the whole file.
    if (request.header("if-modified-since").trimmed() == modified) {
        a.status = 304;
        a.contentType = "text/xml; charset=utf-8";
    } else {
        a = IcecastDirectory(catalogue, baseUrl, edition).answer();
    }
    a.headers << "Last-Modified: " + modified;
    return a;
}

QByteArray IcecastDirectory::lastModified(int edition)
{
    // Counts from a fixed moment, not from the clock, so an edition keeps its stamp when the
    // server restarts; edition 90 is stamped 01:30:00. The C locale gives the English day and
    // month names that HTTP dates need.
    const QDateTime first(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    return QLocale::c().toString(first.addSecs(qint64(edition) * 60), u"ddd, dd MMM yyyy hh:mm:ss 'GMT'").toLatin1();
}

QString IcecastDirectory::url(const QString &baseUrl)
{
    return baseUrl + QString::fromLatin1(kPath);
}
