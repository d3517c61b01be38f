/*
 * Turns the bytes of an answer into a kind of playlist and the addresses it names. The bytes are
 * decoded to text, the text is classified by its content with the claimed media type as a
 * fallback, and the reader for that kind walks it. The readers hand each candidate to a Collector,
 * which alone decides what is kept, so filtering, resolving, repeats and the limit work alike for
 * every format. Lines, keys and values are views into the decoded text, which must outlive them;
 * titles and addresses are copied before they leave a reader.
 */
#include "PlaylistReader.h"

#include "MarkupScanner.h"
#include "WebAddress.h"
#include "Windows1252.h"

#include <QMap>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace PlaylistReader {
namespace {

// The media type of a Content-Type, without parameters, in lower case.
QByteArray mediaType(QByteArrayView contentType)
{
    // "Audio/X-MPEGURL; charset=utf-8" becomes "audio/x-mpegurl", the form the sets in
    // kindClaimed() are looked up by.
    const qsizetype semi = contentType.indexOf(';');
    return contentType.first(semi < 0 ? contentType.size() : semi).trimmed().toByteArray().toLower();
}

// The lines of a text, trimmed, blank ones left out; CR, LF and CRLF all end a line.
QList<QStringView> lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    // Runs one step past the last character so that a final line without a line end is still
    // added. A CRLF yields an empty piece between its two characters, which the blank check drops.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'\n' && text.at(i) != u'\r')
            continue;
        const QStringView line = text.mid(start, i - start).trimmed();
        if (!line.isEmpty())
            out.append(line);
        start = i + 1;
    }
    return out;
}

// Skips leading white space, blank lines included, and stops at the first line end after it,
// without splitting the whole text. Blank text gives an empty view, which matches none of the
// prefixes tested by the callers.
QStringView firstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            continue;
        qsizetype end = i;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        return text.mid(i, end - i).trimmed();
    }
    return {};
}

// Control characters that no playlist holds, in the first kilobyte.
bool looksBinary(QStringView text)
{
    int controls = 0;
    for (const QChar c : text.first(std::min<qsizetype>(text.size(), 1024))) {
        if (c.unicode() == 0)
            return true;
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f' && c != u'\v')
            ++controls;
    }
    // A single NUL settles it at once; other control characters are tolerated up to eight, so
    // stray ones in a title do not disqualify a playlist, while a ninth does.
    return controls > 8;
}

// Either tag is enough: the first stands in HLS master playlists, the second in media playlists.
bool hasHlsTag(const QList<QStringView> &textLines)
{
    for (const QStringView line : textLines) {
        if (line.startsWith(u"#EXT-X-STREAM-INF", Qt::CaseInsensitive)
            || line.startsWith(u"#EXT-X-TARGETDURATION", Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The name of the first element of a markup text ("html" also for an HTML
// document type); empty when text comes before any tag.
QString rootElement(QStringView text)
{
    MarkupScanner scanner(text);
    // Bounds the work on markup that goes on without a first element; past 64 tokens the root
    // counts as unknown.
    for (int tokens = 0; tokens < 64; ++tokens) {
        switch (scanner.next()) {
        case MarkupScanner::Token::Text:
            if (!scanner.text().trimmed().isEmpty())
                return {};
            break;
        case MarkupScanner::Token::Declaration:
            if (scanner.text().startsWith(u"doctype"_s, Qt::CaseInsensitive)) {
                if (scanner.text().contains(u"html"_s, Qt::CaseInsensitive))
                    return u"html"_s;
            }
            break;
        case MarkupScanner::Token::StartTag:
            return scanner.name();
        case MarkupScanner::Token::EndTag:
        case MarkupScanner::Token::End:
            return {};
        }
    }
    return {};
}

// A page may leave out its html tag, so head and body count as well. The names compare exactly
// because the scanner gives them in lower case.
bool isWebPageRoot(const QString &root)
{
    return root == u"html" || root == u"head" || root == u"body";
}

// "scheme://" at the start of a line: a plain M3U whatever its type.
bool startsWithAbsoluteUrl(QStringView line)
{
    if (line.isEmpty() || !line.at(0).isLetter() || line.at(0).unicode() > 0x7F)
        return false;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u':')
            return line.mid(i + 1).startsWith(u"//");
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return false;
}

// "File1=" and the like: a PLS whose header is missing.
bool startsWithPlsFileKey(QStringView line)
{
    if (!line.startsWith(u"file", Qt::CaseInsensitive))
        return false;
    qsizetype i = 4;
    while (i < line.size() && line.at(i).isDigit())
        ++i;
    // At least one digit must follow the four letters: "File1=" stops at index 5 and passes,
    // "File=" stays at 4 and does not.
    return i > 4 && i < line.size() && line.at(i) == u'=';
}

// The order of the tests matters: the surest signs come first, and the claimed type is asked last,
// when the content shows nothing. A claim of XSPF or ASX is not accepted for text that does not
// begin with a tag, since those formats are markup.
Kind kindOfText(QStringView text, Kind claimed)
{
    if (looksBinary(text))
        return Kind::Other;
    const QStringView first = firstLine(text);
    if (first.startsWith(u"[playlist]", Qt::CaseInsensitive))
        return Kind::Pls;
    if (first.startsWith(u'<')) {
        const QString root = rootElement(text);
        if (root == u"playlist")
            return Kind::Xspf;
        if (root == u"asx")
            return Kind::Asx;
        if (isWebPageRoot(root) || claimed == Kind::WebPage)
            return Kind::WebPage;
        return Kind::Other;
    }
    // HLS must be tested before M3U, because an HLS playlist also begins with "#EXTM3U" and would
    // otherwise have its segments read as stations.
    const QList<QStringView> textLines = lines(text);
    if (hasHlsTag(textLines))
        return Kind::Hls;
    if (first.startsWith(u"#EXTM3U", Qt::CaseInsensitive) || first.startsWith(u"#EXTINF", Qt::CaseInsensitive)
        || startsWithAbsoluteUrl(first))
        return Kind::M3u;
    if (startsWithPlsFileKey(first))
        return Kind::Pls;
    switch (claimed) {
    case Kind::Pls:
    case Kind::M3u:
    case Kind::WebPage:
        return claimed;
    default:
        return Kind::Other;
    }
}

// Compares addresses as a fetch would see them: icy is http, default
// ports and fragments do not count.
QUrl comparable(QUrl url)
{
    url = WebAddress::asHttp(url);
    if ((url.scheme() == u"http" && url.port() == 80) || (url.scheme() == u"https" && url.port() == 443))
        url.setPort(-1);
    return url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
}

// Collects the entries that may be fetched, in order, each once.
class Collector
{
public:
    Collector(const QUrl &address, qsizetype limit) : m_address(address), m_self(comparable(address)), m_limit(limit)
    {
    }

    bool full() const { return m_entries.size() >= m_limit; }

    // Silently ignores what may not be kept, so callers pass raw values unchecked, empty ones
    // included.
    void add(QStringView raw, const QString &title)
    {
        const QStringView text = raw.trimmed();
        // Options would reach a player's command line; backslashes are
        // Windows paths, never web addresses.
        if (text.isEmpty() || full() || text.startsWith(u'-') || text.contains(u'\\'))
            return;
        const QUrl url(text.toString(), QUrl::TolerantMode);
        if (!url.isValid())
            return;
        // A relative address has no scheme of its own, so it must be resolved before it can be
        // tested for being fetchable.
        const QUrl resolved = WebAddress::asHttp(url.isRelative() ? m_address.resolved(url) : url);
        if (!WebAddress::isFetchable(resolved))
            return;
        // The key serves only for comparing; the entry keeps the address as resolved, fragment
        // included. Of several equal addresses the first stays, with its title.
        const QUrl key = comparable(resolved);
        if (key == m_self || m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_entries.append(StreamAddress{resolved, false, title.trimmed()});
    }

    // Moves the list out, so this is the last call on a collector.
    StreamAddresses take() { return std::move(m_entries); }

private:
    QUrl m_address;
    QUrl m_self;
    qsizetype m_limit;
    // Holds the comparable() forms of the kept entries, not the addresses themselves.
    QSet<QUrl> m_seen;
    StreamAddresses m_entries;
};

// "FileN=", "TitleN=" in any letter case and order; entries in the order
// of their numbers, whatever "NumberOfEntries" says. A title without a
// number is the playlist's, for entries without one of their own.
StreamAddresses readPls(QStringView text, const QUrl &address, qsizetype limit)
{
    struct Entry
    {
        QStringView file;
        QStringView title;
    };
    // Sorted by number, so File2 comes before File10 wherever the lines stand.
    QMap<int, Entry> entries;
    QStringView playlistTitle;
    for (const QStringView line : lines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringView key = line.first(eq).trimmed();
        const QStringView value = line.mid(eq + 1).trimmed();
        const bool isFile = key.startsWith(u"file", Qt::CaseInsensitive);
        const bool isTitle = key.startsWith(u"title", Qt::CaseInsensitive);
        if (!isFile && !isTitle)
            continue;
        const QStringView number = key.mid(isFile ? 4 : 5);
        if (isTitle && number.isEmpty()) {
            playlistTitle = value;
            continue;
        }
        bool ok = !number.isEmpty();
        // toInt() alone would also take a sign, and isDigit() accepts digits of other scripts;
        // together with the range check only plain 0 to 9 pass. A number too large for an int
        // makes toInt() fail, and the line is skipped.
        for (const QChar c : number)
            ok = ok && c.isDigit() && c.unicode() < 0x80;
        const int n = ok ? number.toInt(&ok) : 0;
        if (!ok)
            continue;
        // Creates the entry for whichever key comes first. One that only ever gets a title has an
        // empty file, which the Collector ignores.
        Entry &entry = entries[n];
        QStringView &field = isFile ? entry.file : entry.title;
        if (field.isNull())
            field = value;
        // Bounds the memory a long file can take, with room for entries that are dropped later.
        // With a limit of 100, reading ends at the 1001st distinct number.
        if (entries.size() > 10 * limit)
            break;
    }
    Collector collector(address, limit);
    for (const Entry &entry : std::as_const(entries)) {
        if (collector.full())
            break;
        collector.add(entry.file, (entry.title.isEmpty() ? playlistTitle : entry.title).toString());
    }
    return collector.take();
}

// The title of "#EXTINF:length [attributes],title": after the first comma
// outside quoted attribute values.
QString extinfTitle(QStringView line)
{
    bool quoted = false;
    // Starts after the eight characters of "#EXTINF:". In '#EXTINF:-1 group="a,b",Radio' the comma
    // between the quotes is passed over and the title is "Radio". A quote left open hides every
    // later comma, giving an empty title.
    for (qsizetype i = 8; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u',' && !quoted)
            return line.mid(i + 1).trimmed().toString();
    }
    return {};
}

StreamAddresses readM3u(QStringView text, const QUrl &address, qsizetype limit)
{
    Collector collector(address, limit);
    QString title;
    for (const QStringView line : lines(text)) {
        if (collector.full())
            break;
        if (line.startsWith(u"#EXTINF:", Qt::CaseInsensitive)) {
            title = extinfTitle(line);
        } else if (!line.startsWith(u'#')) {
            collector.add(line, title);
            // Cleared even when the address was dropped, so that its title does not pass to the
            // next one. Other "#" lines in between leave it waiting.
            title.clear();
        }
    }
    return collector.take();
}

// The text of an element up to its end tag (or the next start tag).
QString elementText(MarkupScanner &scanner, const QString &name)
{
    QString text;
    for (;;) {
        const MarkupScanner::Token token = scanner.next();
        if (token == MarkupScanner::Token::Text)
            text += scanner.text();
        else if (token == MarkupScanner::Token::End || token == MarkupScanner::Token::StartTag
                 || (token == MarkupScanner::Token::EndTag && scanner.name() == name))
            return text.simplified();
    }
}

// <track> elements with <location> (several are alternatives) and <title>.
StreamAddresses readXspf(QStringView text, const QUrl &address, qsizetype limit)
{
    Collector collector(address, limit);
    MarkupScanner scanner(text);
    bool inTrack = false;
    QStringList locations;
    QString title;
    // Locations wait until the track ends because its title may come after them.
    auto endTrack = [&] {
        for (const QString &location : std::as_const(locations))
            collector.add(location, title);
        locations.clear();
        title.clear();
        inTrack = false;
    };
    for (MarkupScanner::Token token = scanner.next(); token != MarkupScanner::Token::End && !collector.full();
         token = scanner.next()) {
        if (token == MarkupScanner::Token::StartTag) {
            if (scanner.name() == u"track") {
                // A new track while one is open means the earlier end tag is missing.
                if (inTrack)
                    endTrack();
                inTrack = !scanner.isSelfClosing();
            } else if (inTrack && scanner.name() == u"location" && !scanner.isSelfClosing()) {
                locations.append(elementText(scanner, u"location"_s));
            } else if (inTrack && scanner.name() == u"title" && !scanner.isSelfClosing()) {
                title = elementText(scanner, u"title"_s);
            }
        } else if (token == MarkupScanner::Token::EndTag && scanner.name() == u"track" && inTrack) {
            endTrack();
        }
    }
    // Delivers a last track that was never closed; with nothing pending, or a full collector, it
    // adds nothing.
    endTrack();
    return collector.take();
}

// <entry> elements with <ref href> (alternatives, in order) and <title>;
// <entryref href> names another ASX. The playlist's own <title> stands in
// for entries without one.
StreamAddresses readAsx(QStringView text, const QUrl &address, qsizetype limit)
{
    struct Entry
    {
        QStringList refs;
        QString title;
    };
    // Gathered first and collected after the loop, since the playlist's title may follow the
    // entries that need it.
    QList<Entry> entries;
    QString playlistTitle;
    bool inEntry = false;
    MarkupScanner scanner(text);
    for (MarkupScanner::Token token = scanner.next(); token != MarkupScanner::Token::End; token = scanner.next()) {
        if (token == MarkupScanner::Token::StartTag) {
            // A reference to the scanner's own string, which elementText() can change by reading
            // on; it must not be used after that call.
            const QString &name = scanner.name();
            if (name == u"entry") {
                entries.append(Entry{});
                inEntry = !scanner.isSelfClosing();
            } else if (name == u"ref" || name == u"entryref") {
                // A reference outside any entry gets one of its own, which also ensures that
                // last() has something to return.
                if (!inEntry)
                    entries.append(Entry{});
                entries.last().refs.append(scanner.attribute(u"href"));
            } else if (name == u"title" && !scanner.isSelfClosing()) {
                const QString title = elementText(scanner, u"title"_s);
                if (inEntry)
                    entries.last().title = title;
                else if (playlistTitle.isEmpty())
                    playlistTitle = title;
            }
        } else if (token == MarkupScanner::Token::EndTag && scanner.name() == u"entry") {
            inEntry = false;
        }
        if (entries.size() > limit)
            break;
    }
    Collector collector(address, limit);
    for (const Entry &entry : std::as_const(entries)) {
        for (const QString &ref : entry.refs)
            collector.add(ref, entry.title.isEmpty() ? playlistTitle : entry.title);
    }
    return collector.take();
}

} // namespace

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16).decode(bytes);
    // Stateless makes a character cut off at the end an error instead of something to be
    // continued, so such text is read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? Windows1252::decode(bytes) : text;
}

Kind kindClaimed(QByteArrayView contentType)
{
    const QByteArray type = mediaType(contentType);
    static const QSet<QByteArray> pls = {"audio/x-scpls", "application/x-scpls", "audio/scpls", "audio/x-pls",
                                         "audio/pls", "application/pls", "application/pls+xml"};
    // The Apple types also claim only M3u; whether it is HLS is left to the tags in kindOfText().
    static const QSet<QByteArray> m3u = {"audio/mpegurl", "audio/x-mpegurl", "application/mpegurl",
                                         "application/x-mpegurl", "application/vnd.apple.mpegurl",
                                         "application/vnd.apple.mpegurl.audio", "audio/m3u", "audio/x-m3u"};
    static const QSet<QByteArray> asx = {"video/x-ms-asx", "video/x-ms-asf", "video/x-ms-wvx",
                                         "video/x-ms-wmx", "audio/x-ms-wax", "application/x-ms-asx"};
    if (pls.contains(type))
        return Kind::Pls;
    if (m3u.contains(type))
        return Kind::M3u;
    if (asx.contains(type))
        return Kind::Asx;
    if (type == "application/xspf+xml")
        return Kind::Xspf;
    if (type == "text/html" || type == "application/xhtml+xml")
        return Kind::WebPage;
    return Kind::Other;
}

Kind kindOf(QByteArrayView bytes, QByteArrayView contentType)
{
    return kindOfText(decodeText(bytes), kindClaimed(contentType));
}

// No type is consulted, so markup with another first element is not a page here, though read()
// calls it one when the type claims HTML.
bool startsAsWebPage(QByteArrayView bytes)
{
    const QString text = decodeText(bytes);
    return firstLine(text).startsWith(u'<') && isWebPageRoot(rootElement(text));
}

bool startsAsHls(QByteArrayView bytes)
{
    constexpr qsizetype kHead = 4096;
    // The cut may split a UTF-8 character and turn the decoding to Windows-1252; the tags sought
    // are ASCII and read the same either way.
    const QString text = decodeText(bytes.first(std::min(bytes.size(), kHead)));
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    return firstLine(text).startsWith(u"#EXTM3U") && hasHlsTag(lines);
}

Playlist read(QByteArrayView bytes, QByteArrayView contentType, const QUrl &address, qsizetype maxEntries)
{
    const QString text = decodeText(bytes);
    Playlist playlist;
    playlist.kind = kindOfText(text, kindClaimed(contentType));
    switch (playlist.kind) {
    case Kind::Pls:
        playlist.entries = readPls(text, address, maxEntries);
        break;
    case Kind::M3u:
        playlist.entries = readM3u(text, address, maxEntries);
        break;
    case Kind::Hls: {
        // The playlist is the stream: only its own address is kept.
        Collector self(QUrl{}, 1);
        self.add(address.toString(QUrl::FullyEncoded), QString());
        playlist.entries = self.take();
        // add() leaves hls false, so the mark is set afterwards.
        for (StreamAddress &entry : playlist.entries)
            entry.hls = true;
        break;
    }
    case Kind::Xspf:
        playlist.entries = readXspf(text, address, maxEntries);
        break;
    case Kind::Asx:
        playlist.entries = readAsx(text, address, maxEntries);
        break;
    case Kind::WebPage:
    case Kind::Other:
        break;
    }
    return playlist;
}

} // namespace PlaylistReader
