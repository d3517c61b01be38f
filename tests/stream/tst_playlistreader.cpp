/*
 * Feeds PlaylistReader literal playlists and compares the kind it recognises and the addresses it
 * extracts. The tables for PLS, M3U, HLS, XSPF, ASX and non-playlists share one set of columns and
 * one checking function, which turns the entries into short strings. The rows pin down when
 * content overrides the declared type, how entries are resolved, filtered and titled, and what is
 * dropped. Smaller tests cover the entry cap, text decoding, the kind claimed by a content type
 * alone, and spotting a web page from its first bytes.
 */
#include "PlaylistReader.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Kind = PlaylistReader::Kind;

// Lets Kind be a column type in the data tables. The macro has to stand at global scope, ahead of
// the first use.
Q_DECLARE_METATYPE(PlaylistReader::Kind)

namespace {

// The address a list is taken to come from. Relative entries resolve against its folder, and an
// entry that leads back to it is dropped.
const QString kAddress = u"http://radio.example/lists/station.pls"_s;

// "address" or "address | title" per entry, "[hls]" after an HLS one.
QStringList describe(const StreamAddresses &entries)
{
    // Flattening to strings lets one column cover address, HLS mark and title. With both present,
    // the mark comes before the title.
    QStringList out;
    for (const StreamAddress &e : entries) {
        // Fully encoded, so the comparison does not depend on how an address would be prettified
        // for display.
        QString line = e.url.toString(QUrl::FullyEncoded);
        if (e.hls)
            line += u" [hls]"_s;
        if (!e.title.isEmpty())
            line += u" | "_s + e.title;
        out.append(line);
    }
    return out;
}

// A table checked by checkRow() has to call this first and then give its values in this order.
void addColumns()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address"); // empty: kAddress
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("entries"); // as describe() gives them
}

// QFETCH works here because it reads the current row of the running test. A failed QCOMPARE
// returns from this helper only, so the test slots do nothing after calling it.
void checkRow()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QFETCH(Kind, kind);
    QFETCH(QStringList, entries);
    const QUrl base(address.isEmpty() ? kAddress : address);
    const PlaylistReader::Playlist playlist = PlaylistReader::read(bytes, contentType, base);
    QCOMPARE(playlist.kind, kind);
    // Asking for the kind alone must give the same result as reading the whole list.
    QCOMPARE(PlaylistReader::kindOf(bytes, contentType), kind);
    QCOMPARE(describe(playlist.entries), entries);
}

// Numbers start at 1, as PLS keys do, and the number is repeated in the host so that a test can
// tell which entries were kept.
QByteArray manyEntries(int n)
{
    QByteArray pls = "[playlist]\nnumberofentries=" + QByteArray::number(n) + '\n';
    for (int i = 1; i <= n; ++i)
        pls += "File" + QByteArray::number(i) + "=http://relay" + QByteArray::number(i) + ".example/\n";
    return pls;
}

} // namespace

class TestPlaylistReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pls_data();
    // Slots like this differ only in their table, which Qt Test finds by the _data suffix.
    void pls() { checkRow(); }
    void m3u_data();
    void m3u() { checkRow(); }
    void hls_data();
    void hls() { checkRow(); }
    void xspf_data();
    void xspf() { checkRow(); }
    void asx_data();
    void asx() { checkRow(); }
    void notPlaylists_data();
    void notPlaylists() { checkRow(); }
    void keepsAtMostTheCap();
    void decodesText_data();
    void decodesText();
    void claimedKinds_data();
    void claimedKinds();
    void webPageFromTheFirstBytes_data();
    void webPageFromTheFirstBytes();
};

void TestPlaylistReader::pls_data()
{
    addColumns();
    const QByteArray pls = "audio/x-scpls";
    // A title is matched to its address by number. The Length and Version keys leave no trace in
    // the result.
    QTest::newRow("Winamp shape") << QByteArray("[playlist]\nNumberOfEntries=2\n"
                                                "File1=http://stream.example.net:8000/live.mp3\n"
                                                "Title1=Example FM (128k MP3)\nLength1=-1\n"
                                                "File2=http://backup.example.net:8000/live.mp3\n"
                                                "Title2=Example FM (backup)\nLength2=-1\nVersion=2\n")
                                  << pls << QString() << Kind::Pls
                                  << QStringList{u"http://stream.example.net:8000/live.mp3 | Example FM (128k MP3)"_s,
                                                 u"http://backup.example.net:8000/live.mp3 | Example FM (backup)"_s};
    // The title comes before its address, so titles cannot simply be attached to the last address
    // read.
    QTest::newRow("Radio Browser shape: CRLF, titles first")
        << QByteArray("[playlist]\r\nNumberOfEntries=1\r\nTitle1=Soulmet Radio\r\n"
                      "File1=http://91.121.59.45:10184/stream\r\n\r\n")
        << pls << QString() << Kind::Pls << QStringList{u"http://91.121.59.45:10184/stream | Soulmet Radio"_s};
    // FILE2 stands first in the text but comes second in the result. It has no title, so its line
    // is the bare address.
    QTest::newRow("any key case, no count, numbers decide the order")
        << QByteArray("[Playlist]\nFILE2=http://b.example/\nfile1=http://a.example/\nTITLE1=A\n") << pls
        << QString() << Kind::Pls << QStringList{u"http://a.example/ | A"_s, u"http://b.example/"_s};
    // The count of 1 does not hide File2. The title without a number serves File1, which has none
    // of its own, while File2 keeps "B".
    QTest::newRow("count that says less, title without a number")
        << QByteArray("[playlist]\nnumberofentries=1\nTitle=The Station\nFile1=http://a.example/\n"
                      "File2=http://b.example/\nTitle2=B\n")
        << pls << QString() << Kind::Pls
        << QStringList{u"http://a.example/ | The Station"_s, u"http://b.example/ | B"_s};
    // Only the first equals sign separates key and value; the second one belongs to the title.
    QTest::newRow("commas and equals signs in a title")
        << QByteArray("[playlist]\nFile1=http://a.example/\nTitle1=Rock, Pop = Fun\n") << pls << QString()
        << Kind::Pls << QStringList{u"http://a.example/ | Rock, Pop = Fun"_s};
    // Six entries shrink to three. File3 is the list itself, and so is File4 once host case,
    // default port and fragment are set aside. File6 repeats what File2 resolves to. File5 has no
    // scheme and takes it from the list's address.
    QTest::newRow("relative entries, self-references and repeats")
        << QByteArray("[playlist]\nFile1=relay.mp3\nFile2=/live\nFile3=station.pls\n"
                      "File4=http://RADIO.example:80/lists/station.pls#top\nFile5=//cdn.example/x\n"
                      "File6=http://radio.example/live\n")
        << pls << QString() << Kind::Pls
        << QStringList{u"http://radio.example/lists/relay.mp3"_s, u"http://radio.example/live"_s,
                       u"http://cdn.example/x"_s};
    // Of nine entries two remain: the icy address, rewritten to http, and the https one. A drive
    // letter such as "C:" looks like a scheme, and "-dumpstream" would resolve as a relative path
    // if it were not refused.
    QTest::newRow("other schemes, options and local paths dropped; icy read as http")
        << QByteArray("[playlist]\nFile1=file:///home/me/radio.mp3\nFile2=dvd://1\nFile3=smb://nas/radio.mp3\n"
                      "File4=mms://wm.example/live\nFile5=rtsp://rtsp.example/live\nFile6=-dumpstream\n"
                      "File7=C:\\Radio\\live.mp3\nFile8=icy://shout.example:8000/\nFile9=https://secure.example/\n")
        << pls << QString() << Kind::Pls
        << QStringList{u"http://shout.example:8000/"_s, u"https://secure.example/"_s};
    // The [playlist] header is enough to recognise the list under a general text type with
    // parameters.
    QTest::newRow("served as text/plain") << QByteArray("[playlist]\nFile1=http://a.example/\n")
                                          << QByteArray("text/plain; charset=utf-8") << QString() << Kind::Pls
                                          << QStringList{u"http://a.example/"_s};
    // Without the header, the numbered File key still marks the text as PLS.
    QTest::newRow("no header, under a vague type") << QByteArray("File1=http://a.example/\nTitle1=A\n")
                                                   << QByteArray("application/octet-stream") << QString()
                                                   << Kind::Pls << QStringList{u"http://a.example/ | A"_s};
    // \xe9 followed by a blank is not valid UTF-8, so the bytes are read as Windows-1252, where
    // \x80 is the euro sign.
    QTest::newRow("Windows-1252 title") << QByteArray("[playlist]\nFile1=http://a.example/\nTitle1=Caf\xe9 \x80\n")
                                        << pls << QString() << Kind::Pls
                                        << QStringList{u"http://a.example/ | Caf\u00e9 \u20ac"_s};
    // The kind does not depend on finding an entry: an empty list is still a PLS list.
    QTest::newRow("no entries") << QByteArray("[playlist]\nnumberofentries=0\n") << pls << QString() << Kind::Pls
                                << QStringList();
}

void TestPlaylistReader::m3u_data()
{
    addColumns();
    const QByteArray m3u = "audio/x-mpegurl";
    // A bare address line is a complete M3U list; no #EXTM3U header is needed.
    QTest::newRow("Icecast shape") << QByteArray("http://radio.example.org:8000/live\r\n") << m3u << QString()
                                   << Kind::M3u << QStringList{u"http://radio.example.org:8000/live"_s};
    // The unknown # line is skipped like a comment. The title is what follows the comma, not the
    // duration before it.
    QTest::newRow("Radio Browser shape") << QByteArray("#EXTM3U\r\n#RADIOBROWSERUUID:972a5cd8-3144-4083-996a-f9401be5e6f5\r\n"
                                                       "#EXTINF:1,Soulmet Radio\r\nhttp://91.121.59.45:10184/stream\r\n\r\n")
                                         << m3u << QString() << Kind::M3u
                                         << QStringList{u"http://91.121.59.45:10184/stream | Soulmet Radio"_s};
    // The byte order mark must not hide the header. Another # line between #EXTINF and the address
    // does not lose the title "One", and the second address has none.
    QTest::newRow("BOM, CRLF, comments and blank lines")
        << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n\r\n# a comment\r\n#EXTINF:-1,One\r\n#EXTVLCOPT:network-caching=1000\r\n"
                      "http://a.example/1\r\n\r\nhttp://b.example/2\r\n")
        << m3u << QString() << Kind::M3u << QStringList{u"http://a.example/1 | One"_s, u"http://b.example/2"_s};
    // The title starts after the first comma outside quotes. The one in "A, B" is part of an
    // attribute, and the one after "Rock" is already inside the title.
    QTest::newRow("commas in titles and attributes")
        << QByteArray("#EXTM3U\n#EXTINF:-1 tvg-name=\"A, B\" group-title=\"x\",Rock, Pop & More\nhttp://a.example/\n")
        << m3u << QString() << Kind::M3u << QStringList{u"http://a.example/ | Rock, Pop & More"_s};
    // The list lies in the folder "lists", so "../up.mp3" climbs to the root, while "live.mp3"
    // stays in the folder.
    QTest::newRow("relative entries") << QByteArray("live.mp3\n../up.mp3\n/root\n//cdn.example/x?y=1\n") << m3u
                                      << QString() << Kind::M3u
                                      << QStringList{u"http://radio.example/lists/live.mp3"_s,
                                                     u"http://radio.example/up.mp3"_s, u"http://radio.example/root"_s,
                                                     u"http://cdn.example/x?y=1"_s};
    // Eight lines leave one address. "-ao null" and the network share path have no scheme and must
    // not pass as relative entries.
    QTest::newRow("other schemes and options dropped")
        << QByteArray("file:///home/me/x.mp3\ndvd://1\n-ao null\nrtsp://r.example/\nsmb://nas/x\nmms://w.example/\n"
                      "\\\\server\\share\\x.mp3\nicy://shout.example:8000/\n")
        << m3u << QString() << Kind::M3u << QStringList{u"http://shout.example:8000/"_s};
    QTest::newRow("under text/plain") << QByteArray("http://a.example/\n") << QByteArray("text/plain") << QString()
                                      << Kind::M3u << QStringList{u"http://a.example/"_s};
    // The declared type says PLS, but the text has neither the header nor File keys, so it is read
    // as M3U.
    QTest::newRow("under a PLS type, the content decides") << QByteArray("http://a.example/\n")
                                                           << QByteArray("audio/x-scpls") << QString() << Kind::M3u
                                                           << QStringList{u"http://a.example/"_s};
    QTest::newRow("extended under application/octet-stream")
        << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://a.example/\n") << QByteArray("application/octet-stream")
        << QString() << Kind::M3u << QStringList{u"http://a.example/ | A"_s};
    // A title is used up by the address after it, so the second entry does not inherit "A".
    QTest::newRow("a title belongs to the next address only")
        << QByteArray("#EXTM3U\n#EXTINF:-1,A\nhttp://a.example/\nhttp://b.example/\n") << m3u << QString() << Kind::M3u
        << QStringList{u"http://a.example/ | A"_s, u"http://b.example/"_s};
}

// An HLS playlist yields one entry: its own address, marked as HLS. Neither the variants of a
// master playlist nor the segments of a media playlist may show up as stations.
void TestPlaylistReader::hls_data()
{
    addColumns();
    const QString master = u"http://radio.example/hls/master.m3u8"_s;
    // Names two variants by relative address; an M3U reading would list both.
    const QByteArray masterText = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.5\"\n"
                                  "radio_64k/index.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\n"
                                  "radio_128k/index.m3u8\n";
    // Its segment lines look like plain M3U entries. The #EXT-X tags are what tells the two
    // formats apart.
    const QByteArray media = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:184467\n"
                             "#EXTINF:6.000,\nsegment_184467.aac\n#EXTINF:6.000,\nsegment_184468.aac\n";
    QTest::newRow("master") << masterText << QByteArray("application/vnd.apple.mpegurl") << master << Kind::Hls
                            << QStringList{master + u" [hls]"_s};
    // The declared type is the ordinary M3U one, so the content has to settle it.
    QTest::newRow("media under an M3U type") << media << QByteArray("audio/x-mpegurl") << master << Kind::Hls
                                             << QStringList{master + u" [hls]"_s};
    // replace() changes the array in place, so it works on a copy of the constant text.
    QTest::newRow("master with CRLF under a vague type") << QByteArray(masterText).replace("\n", "\r\n")
                                                         << QByteArray("application/octet-stream") << master
                                                         << Kind::Hls << QStringList{master + u" [hls]"_s};
    // The rewriting of icy to http applies to the list's own address too, not only to entries
    // inside a list. No content type is given, so the tags alone decide.
    QTest::newRow("icy address given as http") << media << QByteArray() << u"icy://radio.example/live.m3u8"_s
                                               << Kind::Hls << QStringList{u"http://radio.example/live.m3u8 [hls]"_s};
}

void TestPlaylistReader::xspf_data()
{
    addColumns();
    const QByteArray xspf = "application/xspf+xml";
    // The image and identifier also hold addresses, but only the location becomes an entry.
    QTest::newRow("Radio Browser shape, with namespace")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                      "<trackList><track><title>MANGORADIO</title><location>https://mangoradio.stream.laut.fm/mangoradio"
                      "</location><image>https://mangoradio.de/wp-content/uploads/cropped-Logo-192x192.webp</image>"
                      "<identifier>radiobrowser:78012206-1aa1-11e9-a80b-52543be04c81</identifier></track></trackList>"
                      "</playlist>")
        << xspf << QString() << Kind::Xspf
        << QStringList{u"https://mangoradio.stream.laut.fm/mangoradio | MANGORADIO"_s};
    // The playlist's own title is empty, and the track's title comes after its location, so a
    // track can be listed only once its title is known. The "&amp;" in it is decoded.
    QTest::newRow("Icecast shape, title after location")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\">\n"
                      "  <title/>\n  <creator/>\n  <trackList>\n    <track>\n"
                      "      <location>http://radio.example.org:8000/live</location>\n"
                      "      <creator>Artist</creator>\n      <title>Live &amp; Loud</title>\n"
                      "      <annotation>Stream Title: Live\nContent Type:audio/mpeg\nBitrate: 128</annotation>\n"
                      "      <info>http://radio.example.org/</info>\n    </track>\n  </trackList>\n</playlist>\n")
        << xspf << QString() << Kind::Xspf << QStringList{u"http://radio.example.org:8000/live | Live & Loud"_s};
    // A track with two locations gives two entries with the same title. References such as &#38;
    // are decoded, CDATA is taken literally, and the blanks around "relative/2" are trimmed before
    // it is resolved. The general XML type leaves the root element to decide.
    QTest::newRow("two tracks, alternatives, entities, CDATA, relative")
        << QByteArray("<playlist><trackList><track><location>http://a.example/1?x=1&amp;y=2</location>"
                      "<location>http://a.example/alt</location><title>Rock &#38; Roll &#x263A;</title></track>"
                      "<track><title><![CDATA[Jazz <live>]]></title><location> relative/2 </location></track>"
                      "</trackList></playlist>")
        << QByteArray("application/xml") << QString() << Kind::Xspf
        << QStringList{u"http://a.example/1?x=1&y=2 | Rock & Roll \u263a"_s, u"http://a.example/alt | Rock & Roll \u263a"_s,
                       u"http://radio.example/lists/relative/2 | Jazz <live>"_s};
    // Elements are known by their local names, so the "x:" prefix makes no difference. The track
    // with the file address drops out.
    QTest::newRow("namespace prefix, other schemes dropped")
        << QByteArray("<x:playlist xmlns:x=\"http://xspf.org/ns/0/\"><x:trackList><x:track>"
                      "<x:location>file:///music/a.mp3</x:location></x:track><x:track>"
                      "<x:location>http://a.example/</x:location></x:track></x:trackList></x:playlist>")
        << xspf << QString() << Kind::Xspf << QStringList{u"http://a.example/"_s};
}

void TestPlaylistReader::asx_data()
{
    addColumns();
    const QByteArray asf = "video/x-ms-asf";
    // The entry's own title wins over the one of the whole list.
    QTest::newRow("upper case") << QByteArray("<ASX version=\"3.0\">\n  <TITLE>Example FM</TITLE>\n  <ENTRY>\n"
                                              "    <TITLE>Example FM live</TITLE>\n"
                                              "    <REF HREF=\"http://stream.example.net:8000/live.mp3\" />\n"
                                              "  </ENTRY>\n</ASX>\n")
                                << asf << QString() << Kind::Asx
                                << QStringList{u"http://stream.example.net:8000/live.mp3 | Example FM live"_s};
    // A strict XML parser would reject this text: a value without quotes, a bare ampersand, and
    // tags closed in another case. The mms address is dropped and the http one is kept.
    QTest::newRow("mixed case, mms first, unquoted value, bare ampersand")
        << QByteArray("<asx version=3.0><Entry><ref href=\"mms://wm.example/live\"/>"
                      "<Ref Href=http://a.example/live?x=1&y=2 /></entry></ASX>")
        << QByteArray("video/x-ms-asx") << QString() << Kind::Asx << QStringList{u"http://a.example/live?x=1&y=2"_s};
    // The address inside the comment must not appear. "Main", the list's title, fills in for the
    // first entry and for the ENTRYREF, while the second entry keeps its own. The ENTRYREF is
    // listed as an address and resolved against the list's.
    QTest::newRow("entries in order, the playlist's title, entryref, comments")
        << QByteArray("<ASX VERSION=\"3.0\"><TITLE>Main</TITLE><!-- <REF HREF=\"http://hidden.example/\"/> -->"
                      "<ENTRY><REF HREF='http://a.example/1'/></ENTRY>"
                      "<ENTRY><TITLE>Second</TITLE><REF HREF=\"http://a.example/2\"/></ENTRY>"
                      "<ENTRYREF HREF=\"more.asx\"/></ASX>")
        << QByteArray("text/plain") << QString() << Kind::Asx
        << QStringList{u"http://a.example/1 | Main"_s, u"http://a.example/2 | Second"_s,
                       u"http://radio.example/lists/more.asx | Main"_s};
}

void TestPlaylistReader::notPlaylists_data()
{
    addColumns();
    QTest::newRow("web page") << QByteArray("<!DOCTYPE html>\n<html><head><title>Radio</title></head>\n"
                                            "<body><a href=\"http://a.example/listen.pls\">Listen</a></body></html>\n")
                              << QByteArray("text/html; charset=utf-8") << QString() << Kind::WebPage << QStringList();
    // The content overrides the playlist type: an error page sent in place of a list is reported
    // as a page, even with a line break and a comment ahead of the root element.
    QTest::newRow("web page under a playlist type, comment first")
        << QByteArray("\n<!-- full -->\n<HTML>\n<head><title>Service unavailable</title></head>\n<body>x</body></HTML>\n")
        << QByteArray("audio/x-scpls") << QString() << Kind::WebPage << QStringList();
    // With no markup to go by, the declared type decides: the same text is a page here and Other
    // in the next row.
    QTest::newRow("plain text typed as a page") << QByteArray("Not found\n") << QByteArray("text/html") << QString()
                                                << Kind::WebPage << QStringList();
    QTest::newRow("plain text") << QByteArray("Not found\n") << QByteArray("text/plain") << QString() << Kind::Other
                                << QStringList();
    // An XML declaration is not enough; the root element has to be one of the known playlist
    // roots.
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict/></plist>\n")
                               << QByteArray("application/xml") << QString() << Kind::Other << QStringList();
    // The explicit length keeps the leading NUL from ending the literal. Such bytes make the
    // content binary, so neither the readable text behind them nor the type makes it a list.
    QTest::newRow("binary under a playlist type") << QByteArray("\x00\x01[playlist]\nFile1=http://a.example/\n", 37)
                                                  << QByteArray("audio/x-scpls") << QString() << Kind::Other
                                                  << QStringList();
    // Contains NULs as well, so its 11 bytes are counted out.
    QTest::newRow("MP3 frames under a vague type") << QByteArray("\xff\xfb\x90\x64\x00\x00\x00\x00\x01\x02\x03", 11)
                                                   << QByteArray("application/octet-stream") << QString()
                                                   << Kind::Other << QStringList();
    QTest::newRow("nothing at all") << QByteArray() << QByteArray() << QString() << Kind::Other << QStringList();
}

void TestPlaylistReader::keepsAtMostTheCap()
{
    // The list is far longer than the cap, and reading has to keep its beginning rather than
    // refuse it.
    const PlaylistReader::Playlist playlist =
        PlaylistReader::read(manyEntries(10000), "audio/x-scpls", QUrl(kAddress));
    QCOMPARE(playlist.entries.size(), PlaylistReader::kMaxEntries);
    QCOMPARE(playlist.entries.constFirst().url, QUrl(u"http://relay1.example/"_s));
    // Entries are numbered from 1, so this host pins the cap at 100 and shows that the first
    // entries are the ones kept.
    QCOMPARE(playlist.entries.constLast().url, QUrl(u"http://relay100.example/"_s));
}

void TestPlaylistReader::decodesText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << u"Caf\u00e9 \u20ac"_s;
    // The mark chooses the encoding and is then left out of the text.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbfh\xc3\xa9") << u"h\u00e9"_s;
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << u"Caf\u00e9"_s;
    QTest::newRow("Windows-1252") << QByteArray("\x80 \x93q\x94 \x85") << u"\u20ac \u201cq\u201d \u2026"_s;
    // Given with its length because every second byte after the mark is NUL. The low byte comes
    // first, so \xe9\0 is "é".
    QTest::newRow("UTF-16 little end with BOM") << QByteArray("\xff\xfe[\0p\0\xe9\0", 8) << u"[p\u00e9"_s;
    // One incomplete character makes the whole text Windows-1252, where \xc3 is "Ã".
    QTest::newRow("UTF-8 cut short is not UTF-8") << QByteArray("ab\xc3") << u"ab\u00c3"_s;
}

void TestPlaylistReader::decodesText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(PlaylistReader::decodeText(bytes), text);
}

// Judges the content type alone, without any content. This is only a claim, which the rows above
// show content overruling.
void TestPlaylistReader::claimedKinds_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("PLS") << QByteArray("audio/x-scpls") << Kind::Pls;
    QTest::newRow("PLS, other spelling") << QByteArray("application/pls+xml") << Kind::Pls;
    // Case does not matter, and whatever follows the semicolon is ignored.
    QTest::newRow("M3U, parameters and case") << QByteArray("Audio/X-MpegURL; charset=UTF-8") << Kind::M3u;
    // The type alone does not lead to Hls; that kind comes from the tags in the text.
    QTest::newRow("HLS type is M3U") << QByteArray("application/vnd.apple.mpegurl") << Kind::M3u;
    QTest::newRow("XSPF") << QByteArray("application/xspf+xml") << Kind::Xspf;
    QTest::newRow("ASX as ASF") << QByteArray("video/x-ms-asf") << Kind::Asx;
    QTest::newRow("ASX as WAX") << QByteArray("audio/x-ms-wax") << Kind::Asx;
    // Blanks before the type and ahead of the semicolon are trimmed.
    QTest::newRow("HTML") << QByteArray(" text/html ;charset=utf-8") << Kind::WebPage;
    QTest::newRow("audio") << QByteArray("audio/mpeg") << Kind::Other;
    QTest::newRow("none") << QByteArray() << Kind::Other;
}

void TestPlaylistReader::claimedKinds()
{
    QFETCH(QByteArray, contentType);
    QFETCH(Kind, kind);
    QCOMPARE(PlaylistReader::kindClaimed(contentType), kind);
}

// The bytes are the start of an answer and may break off anywhere, so a page has to be recognised
// without its end.
void TestPlaylistReader::webPageFromTheFirstBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("page");
    QTest::newRow("document type") << QByteArray("  <!doctype html><ht") << true;
    // The comment is skipped, and the attribute after the tag name does no harm.
    QTest::newRow("comment, then html") << QByteArray("<!-- x --><html lang=en>") << true;
    QTest::newRow("body only") << QByteArray("<BODY>") << true;
    // "<ht" could still become something else, so the answer is no until the name is complete.
    QTest::newRow("root element still cut") << QByteArray("<ht") << false;
    QTest::newRow("XSPF") << QByteArray("<?xml version=\"1.0\"?><playlist") << false;
    // Text ahead of the first tag rules a page out, even though the tag follows.
    QTest::newRow("text first") << QByteArray("Hello <html>") << false;
}

void TestPlaylistReader::webPageFromTheFirstBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, page);
    QCOMPARE(PlaylistReader::startsAsWebPage(bytes), page);
}

// These are plain function calls on bytes, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(TestPlaylistReader)
#include "tst_playlistreader.moc"
