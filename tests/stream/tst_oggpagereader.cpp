/*
 * Feeds an Ogg page reader with whole, chained, damaged and cut streams, and compares the pages it
 * relays, the titles it reports and the bytes it skips or holds with what is expected. The streams
 * come from two sources: real ones that ffmpeg encodes once in initTestCase() and m_streams keeps
 * by name, and synthetic ones that the helpers build up from packets to lacing to pages. Data
 * slots and tests alike read m_streams, so that setup has to succeed before anything else can run.
 * Tests push bytes through feed(), which cuts them into pieces and adds up the results in a Read.
 * The same stream goes in with several piece sizes, since the result must not depend on how the
 * bytes happen to arrive.
 */
#include "OggPageReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Bits of a page's flag byte at offset 5, joined with |: the last page of a stream that also
// carries on a packet has 1 | 4 = 5.
enum PageFlag : quint8 { Continued = 1, Beginning = 2, End = 4 };

// Runs the real ffmpeg; its standard output and error together.
QByteArray ffmpeg(const QStringList &arguments, int *exitCode)
{
    QProcess process;
    // With the channels merged, ffmpeg's messages are part of what is returned, so a caller that
    // runs it with "-v error" can take empty output to mean no errors.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"ffmpeg"_s, QStringList{u"-nostdin"_s} + arguments);
    // This is false when ffmpeg cannot be started and also when it still runs after 60 seconds; in
    // that case QProcess kills it on destruction. A crash is reported as -1 too, further down, so
    // 0 is left to mean a normal, successful end.
    if (!process.waitForFinished(60000)) {
        *exitCode = -1;
        return "ffmpeg did not run: " + process.errorString().toUtf8();
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

// Ogg's checksum bit by bit, apart from the reader's table.
quint32 oggCrc(QByteArrayView bytes)
{
    // Ogg's variant starts at zero, takes the highest bit first and does not invert the result,
    // unlike the CRC-32 of zip files, so a ready-made function for that one would give other
    // values.
    quint32 crc = 0;
    for (const char c : bytes) {
        // The byte enters at the top of the register because the bits are shifted out from there.
        crc ^= quint32(quint8(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

QByteArray le32(quint32 value)
{
    // Lowest byte first, as Ogg page headers and Vorbis comments both store their numbers: 258
    // becomes 02 01 00 00. The cast to char keeps just the low eight bits of each shift.
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

// One page, its checksum computed.
QByteArray page(quint8 flags, quint32 serial, quint32 sequence, const QByteArray &lacing, const QByteArray &body)
{
    // The length is given because the literal holds a zero byte, the page version, at which a
    // plain C string would end.
    QByteArray bytes = QByteArrayView("OggS\0", 5).toByteArray();
    bytes += char(flags);
    bytes += QByteArray(8, '\0'); // granule position: not read
    // Serial at offset 14, sequence number at 18, checksum at 22. The checksum is computed over
    // the page with its own field set to zero, so zeros stand here until the rest is complete.
    bytes += le32(serial) + le32(sequence) + le32(0);
    // The count is one byte, so a caller must pass at most 255 lacing values. The body must be as
    // long as their sum, which is not checked here.
    bytes += char(lacing.size());
    bytes += lacing + body;
    const QByteArray crc = le32(oggCrc(bytes));
    // Replaces the four zeros in place; the length of the page does not change.
    bytes.replace(22, 4, crc);
    return bytes;
}

// A packet's length as segment sizes: 255 for each full segment, then one value below 255 that
// marks the end. 300 bytes give 255, 45; 510 bytes give 255, 255, 0; an empty packet gives a
// single 0. The closing zero matters, as a packet whose last value is 255 would run on into the
// next one.
QByteArray lacingOf(const QByteArray &packet)
{
    return QByteArray(packet.size() / 255, char(255)) + char(packet.size() % 255);
}

// The pages of one logical stream: the first packet alone on its first
// page, the others laced on pages of at most segmentsPerPage segments.
QList<QByteArray> streamPages(quint32 serial, const QList<QByteArray> &packets, int segmentsPerPage)
{
    // The list must not be empty, and the first packet must fit on one page, since it is not
    // split: its lacing may have 255 values at most, so it has to be shorter than 255 * 255 =
    // 65025 bytes.
    QList<QByteArray> pages{page(Beginning, serial, 0, lacingOf(packets.first()), packets.first())};
    QByteArray lacing;
    QByteArray body;
    // The remaining packets become one run of lacing and one run of bytes, which are then cut
    // without regard to packet borders. A page can therefore hold the end of one packet and the
    // start of the next.
    for (qsizetype i = 1; i < packets.size(); ++i) {
        lacing += lacingOf(packets.at(i));
        body += packets.at(i);
    }
    qsizetype bodyAt = 0;
    bool continued = false;
    for (qsizetype at = 0; at < lacing.size(); at += segmentsPerPage) {
        const QByteArray pageLacing = lacing.mid(at, segmentsPerPage);
        qsizetype size = 0;
        // Through quint8, because where char is signed a full segment would count as -1 instead of
        // 255.
        for (const char l : pageLacing)
            size += quint8(l);
        const bool last = at + segmentsPerPage >= lacing.size();
        // The number of pages so far is also the next sequence number, as the first page took 0.
        // The End flag is set on the last page of this loop; a stream of one packet never enters
        // it and gets no End flag.
        pages << page((continued ? Continued : 0) | (last ? End : 0), serial, quint32(pages.size()), pageLacing,
                      body.mid(bodyAt, size));
        bodyAt += size;
        // A page that ends in a full segment leaves its packet open, so the next page must carry
        // the Continued flag. That holds even if only the closing 0 is left: lacing 255, 255, 0 at
        // two segments per page puts the 0 on a continued page.
        continued = quint8(pageLacing.back()) == 255;
    }
    return pages;
}

QByteArray streamOf(quint32 serial, const QList<QByteArray> &packets, int segmentsPerPage = 255)
{
    return streamPages(serial, packets, segmentsPerPage).join();
}

// A Vorbis comment: vendor, field count, fields.
QByteArray comment(const QList<QByteArray> &fields)
{
    // 11 is the length of "test vendor". No framing byte is added here, since only Vorbis ends its
    // comment packet with one; packets() appends it there.
    QByteArray bytes = le32(11) + "test vendor" + le32(quint32(fields.size()));
    for (const QByteArray &field : fields)
        bytes += le32(quint32(field.size())) + field;
    return bytes;
}

// A FLAC metadata block: last flag and type, 24-bit length, data.
QByteArray flacBlock(int type, bool last, const QByteArray &data)
{
    QByteArray bytes;
    // The top bit marks the last metadata block and the other seven hold the type, 4 being a
    // Vorbis comment and 6 a picture.
    bytes += char((last ? 0x80 : 0) | type);
    // Highest byte first, the opposite of le32(): 5000 bytes are written as 00 13 88.
    bytes += char(data.size() >> 16);
    bytes += char(data.size() >> 8);
    bytes += char(data.size());
    return bytes + data;
}

// The position in this list is the codec number in the failure messages of comments(): "codec 1"
// is Opus.
enum class Codec { Vorbis, Opus, Flac };

QByteArray flacMapping()
{
    // The literal is split because F and f are hex digits, and "\x7fF" or "\x01f" would be read as
    // one longer escape. It holds zero bytes, so its length of 13 is given as well. A stream info
    // block of 34 zero bytes follows, which makes the packet 13 + 4 + 34 = 51 bytes.
    return QByteArrayView("\x7f" "FLAC\x01\x00\x00\x01" "fLaC", 13).toByteArray() + flacBlock(0, false, QByteArray(34, '\0'));
}

// A codec's header packets around a comment, then a few audio packets.
QList<QByteArray> packets(Codec codec, const QByteArray &commentBytes)
{
    // The comment is at index 1 for each codec, and headerPackets_data() relies on that to replace
    // it. The setup and audio packets are filler with the right first bytes at most: they can be
    // split into pages but not decoded. The 700-byte one takes three segments (255, 255, 190), so
    // it spans pages when these are short.
    switch (codec) {
    case Codec::Vorbis:
        return {"\x01vorbis" + QByteArray(23, '\x01'), "\x03vorbis" + commentBytes + '\x01',
                "\x05vorbis" + QByteArray(300, 'B'), QByteArray(40, '\x02'), QByteArray(700, '\x03')};
    case Codec::Opus:
        return {"OpusHead" + QByteArray(11, '\x01'), "OpusTags" + commentBytes, QByteArray(40, '\xfc'),
                QByteArray(700, '\xfc')};
    case Codec::Flac:
        // The comment is in a block marked as the last, so the audio packets come straight after
        // it.
        return {flacMapping(), flacBlock(4, true, commentBytes), "\xff\xf8" + QByteArray(40, '\x02'),
                "\xff\xf8" + QByteArray(700, '\x03')};
    }
    return {};
}

// Where the pages of a clean stream begin, and the end.
QList<qsizetype> pageStarts(const QByteArray &stream)
{
    QList<qsizetype> starts;
    qsizetype at = 0;
    // 27 is the fixed part of a page header, and its last byte, at offset 26, counts the segments.
    // A page is as long as 27 + count + the sum of the segment sizes. The capture pattern is not
    // looked at, so on a damaged stream the walk would go astray.
    while (at + 27 <= stream.size()) {
        starts << at;
        const int segments = quint8(stream.at(at + 26));
        qsizetype size = 27 + segments;
        for (int i = 0; i < segments; ++i)
            size += quint8(stream.at(at + 27 + i));
        at += size;
    }
    // With the end as an extra entry, page i runs from starts[i] to starts[i + 1] for the last
    // page too, and the number of pages is one less than the size of the list.
    starts << at;
    return starts;
}

// Totals over one or more calls of feed(). A Read belongs to one reader, because the sums are only
// meaningful together with what that reader still holds.
struct Read
{
    QByteArray pages;
    QStringList titles;
    // Runs parallel to titles: the entry at an index belongs to the title at the same index.
    QList<qsizetype> titleAt; // bytes relayed when each title came
    qsizetype skipped = 0;
    // Sampled after each piece, so it shows what is held between calls, not what the reader may
    // need while inside one.
    qsizetype maxPending = 0;
    bool accounted = true;    // every byte fed is relayed, skipped or held, after every piece
};

// Feeds the stream in pieces of `chunk` bytes (0: whole).
void feed(OggPageReader &reader, QByteArrayView stream, qsizetype chunk, Read &read)
{
    const qsizetype step = chunk > 0 ? chunk : std::max<qsizetype>(stream.size(), 1);
    // Starting from the present totals lets a test feed the same reader twice. Bytes thrown away
    // by dropPending() in between are no longer pending at this point, so the sum still balances.
    const qsizetype before = read.pages.size() + read.skipped + reader.pendingBytes();
    for (qsizetype at = 0; at < stream.size(); at += step) {
        const qsizetype n = std::min(step, stream.size() - at);
        const OggPageReader::Result result = reader.feed(stream.sliced(at, n));
        read.pages += result.pages;
        for (const QString &title : result.titles) {
            read.titles << title;
            // Taken after all pages of this result were added. With large pieces that can lie well
            // past the page that ended the comment; only pieces of one byte make it exact.
            read.titleAt << read.pages.size();
        }
        read.skipped += result.skipped;
        read.maxPending = std::max(read.maxPending, reader.pendingBytes());
        // Once false it stays false, so a single look at the end covers all the pieces.
        read.accounted = read.accounted
            && read.pages.size() + read.skipped + reader.pendingBytes() == before + at + n;
    }
}

// The reader is gone on return, so tests that ask for what it still holds at the end, or that feed
// it twice, create their own.
Read readAll(QByteArrayView stream, qsizetype chunk)
{
    OggPageReader reader;
    Read read;
    feed(reader, stream, chunk, read);
    return read;
}

// The same bytes, whatever the pieces: whole, one by one, odd sizes.
const QList<qsizetype> kChunks{0, 1, 7, 4093};

// Only the sizes are told, so equal numbers in this message mean that the contents differ.
QByteArray describe(const QByteArray &got, const QByteArray &expected)
{
    return "relayed " + QByteArray::number(got.size()) + " bytes, expected " + QByteArray::number(expected.size());
}

} // namespace

// Ogg streams taken apart into whole pages, and the titles of their
// comments: on streams the real ffmpeg makes, and on pages built here for
// the shapes it does not make.
class TestOggPageReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before the data slots and tests, and runs none of them if it fails. That
    // is why they can use m_streams without checking that it was filled.
    void initTestCase();
    // Qt Test matches a slot ending in _data to the test of the same name and calls that test once
    // for each row. Renaming one without the other leaves the test without its rows.
    void realStreams_data();
    void realStreams();
    void comments_data();
    void comments();
    void headerPackets_data();
    void headerPackets();
    void garbageIsSkipped_data();
    void garbageIsSkipped();
    void damagedPagesAreLeftOut_data();
    void damagedPagesAreLeftOut();
    void droppedConnection_data();
    void droppedConnection();
    void cutStreamDecodesAfterRelay();
    void heldBytesStayBounded();

private:
    QByteArray encode(const QString &name, const QStringList &arguments);

    QTemporaryDir m_dir;
    // Keyed by the names used in initTestCase(), which are not always the file names: "big vorbis"
    // is stored in bigvorbis.ogg. Reading with operator[] and a mistyped name quietly inserts an
    // empty stream.
    QHash<QString, QByteArray> m_streams;
    QByteArray m_encodeErrors; // what ffmpeg said when it failed
};

// Returns an empty array on failure and collects ffmpeg's words in m_encodeErrors instead of
// failing on the spot, so initTestCase() can report them for all the streams together.
QByteArray TestOggPageReader::encode(const QString &name, const QStringList &arguments)
{
    const QString path = m_dir.filePath(name + u".ogg"_s);
    int status = -1;
    // The bitexact flags keep random serial numbers out of the files, so the offset passed through
    // serial() decides them. Pages of a tenth of a second (100000 microseconds) give a two-second
    // stream enough audio pages for the tests that damage page 5 or cut into page 6.
    const QByteArray output = ffmpeg(QStringList{u"-v"_s, u"error"_s, u"-y"_s} + arguments
                                         + QStringList{u"-fflags"_s, u"+bitexact"_s, u"-flags:a"_s, u"+bitexact"_s,
                                                       u"-page_duration"_s, u"100000"_s, u"-f"_s, u"ogg"_s, path},
                                     &status);
    QFile file(path);
    if (status != 0 || !file.open(QIODevice::ReadOnly)) {
        m_encodeErrors += name.toUtf8() + ": " + output + '\n';
        return {};
    }
    return file.readAll();
}

void TestOggPageReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const auto sine = [](int frequency) {
        return QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=%1:duration=2"_s.arg(frequency)};
    };
    // An empty artist or title leaves its option out altogether, so the file lacks that field
    // instead of having an empty one.
    const auto tags = [](const QString &artist, const QString &title) {
        QStringList arguments;
        if (!artist.isEmpty())
            arguments << u"-metadata"_s << u"artist="_s + artist;
        if (!title.isEmpty())
            arguments << u"-metadata"_s << u"title="_s + title;
        return arguments;
    };
    // ffmpeg numbers the streams of a file upwards from this offset. A file with two streams uses
    // two serials, so after serial(9) for the video file the next one is serial(11).
    const auto serial = [](int n) { return QStringList{u"-serial_offset"_s, QString::number(n)}; };
    const QStringList vorbis{u"-c:a"_s, u"libvorbis"_s};
    const QStringList opus{u"-c:a"_s, u"libopus"_s};
    const QStringList flac{u"-c:a"_s, u"flac"_s};

    // ffmpeg applies options to the file named after them. The input therefore comes first, then
    // codec, serial and tags, and last the output path that encode() appends.
    m_streams[u"vorbis"_s] = encode(u"vorbis"_s, sine(440) + vorbis + serial(1) + tags(u"Ärtist Vorbis"_s, u"Tïtle One"_s));
    m_streams[u"opus"_s] = encode(u"opus"_s, sine(550) + opus + serial(2) + tags(u"Opus Artist"_s, u"Second Song"_s));
    m_streams[u"flac"_s] = encode(u"flac"_s, sine(660) + flac + serial(3) + tags(QString(), u"Only A Title"_s));
    m_streams[u"vorbis2"_s] = encode(u"vorbis2"_s, sine(770) + vorbis + serial(4) + tags(u"Band"_s, u"Next Song"_s));
    m_streams[u"untagged"_s] = encode(u"untagged"_s, sine(880) + vorbis + serial(5));

    // Cover art ahead of the title: a comment over several pages of the
    // largest size.
    QFile metadata(m_dir.filePath(u"big.txt"_s));
    QVERIFY(metadata.open(QIODevice::WriteOnly));
    // The picture field is put ahead of artist and title, so a reader has to get past 300000 bytes
    // before it finds them. A page carries at most 65025 bytes of body, so this comment needs at
    // least five.
    metadata.write(";FFMETADATA1\nMETADATA_BLOCK_PICTURE=" + QByteArray(300000, 'A')
                   + "\nartist=Big Artist\ntitle=Big Title\n");
    // Closing writes out what is still buffered; ffmpeg opens the file by name right after.
    metadata.close();
    // The text file is the second input, number 1: the sound is taken from input 0 and the tags
    // from input 1.
    const QStringList big{u"-i"_s, metadata.fileName(), u"-map"_s, u"0:a"_s, u"-map_metadata"_s, u"1"_s};
    m_streams[u"big vorbis"_s] = encode(u"bigvorbis"_s, sine(440) + big + vorbis + serial(6));
    m_streams[u"big opus"_s] = encode(u"bigopus"_s, sine(440) + big + opus + serial(7));
    m_streams[u"big flac"_s] = encode(u"bigflac"_s, sine(440) + big + flac + serial(8));

    // A video stream begins first; the title is the audio stream's.
    m_streams[u"video"_s] = encode(u"video"_s, QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s,
                                                           u"testsrc=size=64x48:rate=5:duration=2"_s}
                                                   + sine(440) + QStringList{u"-c:v"_s, u"libtheora"_s}
                                                   + vorbis + serial(9)
                                                   + QStringList{u"-metadata"_s, u"title=Video Title"_s,
                                                                 u"-metadata:s:a:0"_s, u"title=Audio Title"_s});
    // Two audio streams side by side: the first one's title.
    m_streams[u"two audio"_s] = encode(u"twoaudio"_s, sine(440) + sine(880)
                                                          + QStringList{u"-map"_s, u"0"_s, u"-map"_s, u"1"_s}
                                                          + vorbis + serial(11)
                                                          + QStringList{u"-metadata:s:a:0"_s, u"title=First"_s,
                                                                        u"-metadata:s:a:1"_s, u"title=Second"_s});
    // All encodings are done by now, so a missing encoder shows up here with everything ffmpeg
    // said along the way.
    for (auto it = m_streams.cbegin(); it != m_streams.cend(); ++it)
        QVERIFY2(it.value().startsWith("OggS"), QByteArray("ffmpeg made no Ogg stream for " + it.key().toUtf8() + "\n" + m_encodeErrors).constData());
    // The big comments do fill pages of the largest size.
    for (const QString &name : {u"big vorbis"_s, u"big opus"_s, u"big flac"_s}) {
        // Page 0 holds the first header alone and page 1 starts the comment. A full page has 27 +
        // 255 + 255 * 255 = 65307 bytes; if page 1 were smaller, the tests on held bytes would not
        // reach the limit they are about.
        const QByteArray &stream = m_streams[name];
        const QList<qsizetype> starts = pageStarts(stream);
        QCOMPARE(starts.last(), stream.size());
        QVERIFY2(starts.at(2) - starts.at(1) == OggPageReader::kMaxPageSize, qPrintable(name));
    }
}

void TestOggPageReader::realStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<qsizetype>>("links"); // where each link begins
    QTest::addColumn<qsizetype>("chunk");

    // Joins the links into one stream, notes the offset at which each begins, and adds a row per
    // piece size. Three links give the starts 0, the length of the first, and the length of the
    // first two together.
    const auto add = [](const QString &name, const QList<QByteArray> &links, const QStringList &titles) {
        QByteArray stream;
        QList<qsizetype> starts;
        for (const QByteArray &link : links) {
            starts << stream.size();
            stream += link;
        }
        for (const qsizetype chunk : kChunks)
            QTest::addRow("%s, pieces of %lld", qPrintable(name), qlonglong(chunk)) << stream << titles << starts << chunk;
    };
    add(u"Vorbis"_s, {m_streams[u"vorbis"_s]}, {u"Ärtist Vorbis - Tïtle One"_s});
    add(u"Opus"_s, {m_streams[u"opus"_s]}, {u"Opus Artist - Second Song"_s});
    add(u"FLAC"_s, {m_streams[u"flac"_s]}, {u"Only A Title"_s});
    add(u"no tags"_s, {m_streams[u"untagged"_s]}, {});
    add(u"chained"_s, {m_streams[u"vorbis"_s], m_streams[u"opus"_s], m_streams[u"flac"_s]},
        {u"Ärtist Vorbis - Tïtle One"_s, u"Opus Artist - Second Song"_s, u"Only A Title"_s});
    // One title fewer than links, so realStreams() compares the titles here but leaves out its
    // check of where each one came.
    add(u"chained, one without tags"_s, {m_streams[u"vorbis2"_s], m_streams[u"untagged"_s], m_streams[u"vorbis"_s]},
        {u"Band - Next Song"_s, u"Ärtist Vorbis - Tïtle One"_s});
    add(u"Vorbis, cover art first"_s, {m_streams[u"big vorbis"_s]}, {u"Big Artist - Big Title"_s});
    add(u"Opus, cover art first"_s, {m_streams[u"big opus"_s]}, {u"Big Artist - Big Title"_s});
    add(u"FLAC, cover art first"_s, {m_streams[u"big flac"_s]}, {u"Big Artist - Big Title"_s});
    add(u"video and audio"_s, {m_streams[u"video"_s]}, {u"Audio Title"_s});
    add(u"two audio streams"_s, {m_streams[u"two audio"_s]}, {u"First"_s});
}

// A clean stream goes through as it came, to the byte, its titles read
// with the pages that end their comments.
void TestOggPageReader::realStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, titles);
    QFETCH(QList<qsizetype>, links);
    QFETCH(qsizetype, chunk);

    const Read read = readAll(stream, chunk);
    QVERIFY2(read.pages == stream, describe(read.pages, stream).constData());
    QCOMPARE(read.titles, titles);
    QCOMPARE(read.skipped, 0);
    QVERIFY(read.accounted);
    // Strictly less, because a page of the largest size that has come completely is to be relayed,
    // not held.
    QVERIFY(read.maxPending < OggPageReader::kMaxPageSize);
    // With longer pieces a result can take in several pages, and with a link that has no title the
    // two lists no longer match index by index. In both cases the positions would prove nothing.
    if (chunk == 1 && titles.size() == links.size()) {
        // Byte by byte, each title comes within its own link.
        links << stream.size();
        for (qsizetype i = 0; i < titles.size(); ++i)
            QVERIFY2(read.titleAt.at(i) > links.at(i) && read.titleAt.at(i) <= links.at(i + 1), qPrintable(titles.at(i)));
    }
}

void TestOggPageReader::comments_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("title"); // null: none

    // A null title means that no title at all is expected; comments() turns it into an empty list.
    const auto row = [](const char *name, const QList<QByteArray> &fields, const QString &title) {
        QTest::newRow(name) << comment(fields) << title;
    };
    row("artist and title", {"ARTIST=Some Band", "TITLE=Some Song"}, u"Some Band - Some Song"_s);
    row("title before artist", {"TITLE=Some Song", "ALBUM=x", "ARTIST=Some Band"}, u"Some Band - Some Song"_s);
    row("title only", {"ALBUM=Album", "TITLE=Alone"}, u"Alone"_s);
    row("artist only", {"ARTIST=Nobody Else"}, u"Nobody Else"_s);
    row("neither", {"ALBUM=Album", "ENCODER=x", "DATE=2024"}, QString());
    row("no fields", {}, QString());
    row("names in any case", {"aRtIsT=a", "Title=t"}, u"a - t"_s);
    row("names that only begin alike", {"ARTISTSORT=x", "TITLES=y", "SUBTITLE=z", "ARTIS=w", "TITL=v"}, QString());
    // A value that is empty or blank after trimming does not count, so the third field wins and
    // the fourth comes too late.
    row("first non-empty of a name", {"TITLE=", "TITLE=  ", "TITLE=One", "TITLE=Two"}, u"One"_s);
    row("field without a name", {"=x", "TITLE=t"}, u"t"_s);
    row("field without =", {"TITLE", "ARTISTx", "TITLE=t"}, u"t"_s);
    row("empty field", {"", "TITLE=t"}, u"t"_s);
    row("= in the value", {"TITLE=a=b"}, u"a=b"_s);
    row("UTF-8", {"ARTIST=Zo\xc3\xab \xc5\x81\xc3\xb3" "d\xc5\xba", "TITLE=\xe2\x82\xac \xf0\x9f\x8e\xb5"},
        u"Zoë Łódź - € \U0001F3B5"_s);
    // The tab, the byte 01, the line ending and 7f go, which leaves "AB". The artist is nothing
    // but a control character and so counts as empty, and the title stands without a dash. The
    // literal is split since B would extend the escape.
    row("controls dropped, blanks trimmed", {"TITLE= \tA\x01" "B\r\n\x7f ", "ARTIST=\x1b"}, u"AB"_s);
    // Bytes that are no valid UTF-8 become replacement characters, even the unfinished character
    // at the end. A character cut by the size limit, in the rows below, is dropped instead.
    row("invalid UTF-8", {"TITLE=\xff" "a\xc3"}, u"\uFFFDa\uFFFD"_s);
    {
        // 1 + 1023 bytes: the last character is cut in two and goes.
        QByteArray value = "x";
        // The value has 1 + 600 * 2 = 1201 bytes. The single x shifts the two-byte characters so
        // that the limit of 1024 falls inside one: x and 511 whole characters make 1023 bytes, and
        // the half that would be byte 1024 is not kept.
        for (int i = 0; i < 600; ++i)
            value += "\xc3\xa9";
        QString title = u"x"_s;
        for (int i = 0; i < 511; ++i)
            title += u"é"_s;
        row("long value cut at a character", {"ARTIST=" + value, "TITLE=t"}, title + u" - t"_s);
        row("value of the largest size", {"TITLE=" + QByteArray(1024, 'v')}, QString(1024, u'v'));
        // The 1025th byte is cut off, so the title is the same as in the row before.
        row("value one byte longer", {"TITLE=" + QByteArray(1025, 'v')}, QString(1024, u'v'));
    }
    row("cover art first", {"METADATA_BLOCK_PICTURE=" + QByteArray(300000, 'A'), "ARTIST=a", "TITLE=t"}, u"a - t"_s);
    // 70000 bytes are more than one page can carry, so the artist already read has to be kept over
    // a page border until the title comes.
    row("cover art between", {"ARTIST=a", "METADATA_BLOCK_PICTURE=" + QByteArray(70000, 'A'), "TITLE=t"}, u"a - t"_s);

    // Comments that do not hold together: the fields read whole count.
    QTest::newRow("more fields announced than there are")
        << le32(0) + le32(5) + le32(8) + "TITLE=t" + le32(3) + "x=y" << u"t"_s;
    // The second field announces 1000 bytes where only a few follow, so its title is not used,
    // while the artist read before it stands.
    QTest::newRow("last field longer than the packet")
        << le32(0) + le32(2) + le32(8) + "ARTIST=a" + le32(1000) + "TITLE=t" << u"a"_s;
    QTest::newRow("vendor longer than the packet") << le32(100000) + "TITLE=t" << QString();
    QTest::newRow("fields after the last one announced")
        << le32(0) + le32(1) + le32(9) + "ARTIST=a" + le32(7) + "TITLE=t" << u"a"_s;
    // Two bytes where a length needs four: there is no field to read, and no title.
    QTest::newRow("packet ends in a length") << le32(0) + le32(1) + QByteArray(2, '\x10') << QString();
}

// The comment wrapped as each codec wraps it, spread over pages of one
// segment and of many, read in any pieces.
void TestOggPageReader::comments()
{
    QFETCH(QByteArray, comment);
    QFETCH(QString, title);
    const QStringList titles = title.isNull() ? QStringList() : QStringList{title};

    for (const Codec codec : {Codec::Vorbis, Codec::Opus, Codec::Flac}) {
        // At one segment per page a page carries at most 255 bytes, so the comments with 300000
        // bytes of cover art run over more than 1100 pages; at 255 segments the short comments
        // share a page with the packets after them.
        for (const int segmentsPerPage : {1, 3, 255}) {
            const QByteArray stream = streamOf(0x1234, packets(codec, comment), segmentsPerPage);
            for (const qsizetype chunk : {0, 1, 1000}) {
                const QByteArray where = "codec " + QByteArray::number(int(codec)) + ", segments per page "
                    + QByteArray::number(segmentsPerPage) + ", pieces of " + QByteArray::number(chunk);
                const Read read = readAll(stream, chunk);
                QVERIFY2(read.pages == stream, where.constData());
                QVERIFY2(read.titles == titles, QByteArray(where + ": " + read.titles.join(u'|').toUtf8()).constData());
            }
        }
    }
}

void TestOggPageReader::headerPackets_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("titles");

    const QByteArray artistTitle = comment({"ARTIST=a", "TITLE=t"});
    // Swaps only the comment packet, so the identification before it and the setup after it stay
    // valid and the outcome depends on that one packet.
    const auto vorbisWith = [](const QByteArray &commentPacket) {
        QList<QByteArray> p = packets(Codec::Vorbis, QByteArray());
        p[1] = commentPacket;
        return p;
    };
    QTest::newRow("Vorbis: second packet of another type")
        << streamOf(1, vorbisWith("\x05vorbis" + artistTitle)) << QStringList();
    QTest::newRow("Vorbis: second packet shorter than its type")
        << streamOf(1, vorbisWith("\x03vorb")) << QStringList();
    QTest::newRow("Opus: second packet of another type")
        << streamOf(1, {"OpusHead" + QByteArray(11, '\x01'), "OpusTogs" + artistTitle}) << QStringList();
    {
        // 510 bytes: two whole segments and an empty one to end the
        // packet, alone on the next page.
        const QByteArray head = "\x03vorbis" + le32(0) + le32(1);
        // The start takes 7 + 4 + 4 = 15 bytes, the field's length 4, its name 6 and the framing
        // byte 1, which leaves 484 letters for the title. The lacing is 255, 255, 0, and with two
        // segments per page nothing on the first of these pages tells that the packet is over.
        const QByteArray field = "TITLE=" + QByteArray(510 - head.size() - 4 - 6 - 1, 'e');
        const QByteArray packet = head + le32(quint32(field.size())) + field + '\x01';
        QCOMPARE(packet.size(), 510);
        QTest::newRow("comment ending at a segment boundary, the end on the next page")
            << streamOf(1, vorbisWith(packet), 2) << QStringList{QString(field.size() - 6, u'e')};
    }

    const QByteArray audio = "\xff\xf8" + QByteArray(40, '\x02');
    QTest::newRow("FLAC: picture block before the comment")
        << streamOf(1, {flacMapping(), flacBlock(6, false, QByteArray(5000, 'P')), flacBlock(4, true, artistTitle), audio})
        << QStringList{u"a - t"_s};
    QTest::newRow("FLAC: comment not the last block")
        << streamOf(1, {flacMapping(), flacBlock(4, false, artistTitle), flacBlock(6, true, QByteArray(10, 'P')), audio})
        << QStringList{u"a - t"_s};
    // The block marked last ends the metadata, so a comment block behind it is audio as far as the
    // reader is concerned and gives no title.
    QTest::newRow("FLAC: no comment before the last block")
        << streamOf(1, {flacMapping(), flacBlock(6, true, QByteArray(10, 'P')), flacBlock(4, true, artistTitle), audio})
        << QStringList();
    QTest::newRow("FLAC: audio where the blocks should be")
        << streamOf(1, {flacMapping(), audio, flacBlock(4, true, artistTitle)}) << QStringList();

    // The pages of a comment spread over five pages (1 to 5), some of them
    // amiss.
    const QList<QByteArray> pages = streamPages(7, packets(Codec::Vorbis, comment({"ARTIST=a", "TITLE=" + QByteArray(1000, 't')})), 1);
    const QString longTitle = u"a - "_s + QString(1000, u't');
    QVERIFY(pages.size() > 6);
    QTest::newRow("comment over several pages") << pages.join() << QStringList{longTitle};
    {
        QList<QByteArray> amiss = pages;
        // The sequence numbers now go from 2 to 4, so the comment is given up. The pages are still
        // valid one by one, and headerPackets() expects all of them to be relayed.
        amiss.removeAt(3);
        QTest::newRow("a page of the comment missing") << amiss.join() << QStringList();
    }
    {
        QList<QByteArray> amiss = pages;
        amiss.insert(3, pages.at(3));
        QTest::newRow("a page of the comment twice") << amiss.join() << QStringList();
    }
    {
        QList<QByteArray> amiss = pages;
        amiss.swapItemsAt(2, 3);
        QTest::newRow("pages of the comment swapped") << amiss.join() << QStringList();
    }
    {
        // The same page as from a stream whose packets do not go on.
        QByteArray page3 = pages.at(3);
        // Clears the whole flag byte. The checksum covers it, so it has to be computed anew, over
        // a zeroed field as in page(); otherwise the page would be dropped as damaged and the row
        // would test something else.
        page3[5] = 0;
        page3.replace(22, 4, le32(0));
        page3.replace(22, 4, le32(oggCrc(page3)));
        QList<QByteArray> amiss = pages;
        amiss[3] = page3;
        QTest::newRow("continued flag missing") << amiss.join() << QStringList();
    }
    {
        // Pages of another stream's serial between: passed on, not read.
        QList<QByteArray> mixed = pages;
        const QList<QByteArray> other = streamPages(8, packets(Codec::Vorbis, comment({"TITLE=other"})), 1);
        // The later position is filled first, so that the insertion at 2 does not shift it. The
        // order becomes 0, 1, stray, 2, 3, stray, 4, with both strays inside the comment.
        mixed.insert(4, other.at(2));
        mixed.insert(2, other.at(1));
        QTest::newRow("stray pages of another stream") << mixed.join() << QStringList{longTitle};
    }

    // Logical streams side by side, and links.
    const QList<QByteArray> first = streamPages(21, packets(Codec::Opus, comment({"X=" + QByteArray(600, 'x'), "TITLE=first"})), 1);
    const QList<QByteArray> second = streamPages(22, packets(Codec::Vorbis, comment({"TITLE=second"})), 1);
    {
        // Both first pages come before any other page, as Ogg requires of streams that run side by
        // side.
        QList<QByteArray> interleaved{first.at(0), second.at(0)};
        for (qsizetype i = 1; i < std::max(first.size(), second.size()); ++i) {
            if (i < second.size())
                interleaved << second.at(i);
            if (i < first.size())
                interleaved << first.at(i);
        }
        QTest::newRow("two audio streams interleaved") << interleaved.join() << QStringList{u"first"_s};
    }
    const QByteArray video = page(Beginning, 30, 0, lacingOf("\x80theora" + QByteArray(35, 'v')), "\x80theora" + QByteArray(35, 'v'));
    const QByteArray videoComment = page(0, 30, 1, lacingOf("\x81theora" + comment({"TITLE=video"})),
                                         "\x81theora" + comment({"TITLE=video"}));
    QTest::newRow("video stream first")
        << video + second.at(0) + videoComment + second.mid(1).join() << QStringList{u"second"_s};
    QTest::newRow("links") << first.join() + second.join() << QStringList{u"first"_s, u"second"_s};
    // A Beginning page that follows other pages opens a new link, so the search for an audio
    // stream starts over there.
    QTest::newRow("link without audio, then one with")
        << video + videoComment + second.join() << QStringList{u"second"_s};
    // Serial and sequence numbers repeat exactly; the Beginning page alone tells that this is a
    // new link, whose title is reported again.
    QTest::newRow("the same link again") << second.join() + second.join() << QStringList{u"second"_s, u"second"_s};
    // The first two pages hold the identification and a third of the comment. The unfinished
    // comment must be forgotten when the next link begins.
    QTest::newRow("next link while a comment is read")
        << first.mid(0, 2).join() + second.join() << QStringList{u"second"_s};
}

// What happens to the header packets on the way to the comment.
void TestOggPageReader::headerPackets()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, titles);
    for (const qsizetype chunk : kChunks) {
        const Read read = readAll(stream, chunk);
        // Holds for the rows with disordered pages too: a broken order costs the title, not the
        // pages.
        QVERIFY2(read.pages == stream, describe(read.pages, stream).constData());
        QCOMPARE(read.titles, titles);
    }
}

void TestOggPageReader::garbageIsSkipped_data()
{
    QTest::addColumn<QByteArray>("garbage");

    const QByteArray opus = m_streams[u"opus"_s];
    const QList<qsizetype> starts = pageStarts(opus);
    // An intact page from inside the real stream, the material for the damaged and shortened rows
    // below.
    const QByteArray someOpusPage = opus.mid(starts.at(3), starts.at(4) - starts.at(3));

    QTest::newRow("text") << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: application/ogg\r\n\r\n");
    QTest::newRow("beginnings of the capture pattern") << QByteArray("OOgOggOgg OggOgOO");
    QTest::newRow("beginning of the capture pattern, then not") << QByteArray("xyOgOn");
    QTest::newRow("capture pattern alone") << QByteArray("OggSOggS");
    QTest::newRow("another version") << QByteArrayView("OggS\x01\x02", 6).toByteArray() + QByteArray(40, '\0');
    {
        // It announces a page of 10 KB, which takes in the pages that
        // follow; its checksum fails once all has come.
        QByteArray header = QByteArrayView("OggS\0\0", 6).toByteArray() + QByteArray(20, '\x11');
        // This is byte 26, the segment count. 40 segments of 255 announce 27 + 40 + 10200 = 10267
        // bytes.
        header += char(40);
        header += QByteArray(40, char(255));
        QTest::newRow("header of a long page") << header;
    }
    {
        QByteArray damaged = someOpusPage;
        damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x20);
        QTest::newRow("page damaged") << damaged;
    }
    // The first ten bytes of whatever follows fill the gap, so the checksum fails and the reader
    // must look for the next page inside the bytes it has already taken.
    QTest::newRow("page cut short") << someOpusPage.first(someOpusPage.size() - 10);
    QTest::newRow("page header cut short") << someOpusPage.first(20);
}

// Bytes that are no part of a page, before, between and after the links,
// are left out: the pages around them go through whole, titles and all.
void TestOggPageReader::garbageIsSkipped()
{
    QFETCH(QByteArray, garbage);
    const QByteArray vorbis = m_streams[u"vorbis"_s];
    const QByteArray opus = m_streams[u"opus"_s];
    const QByteArray clean = vorbis + opus;
    const QByteArray stream = garbage + vorbis + garbage + opus + garbage;
    qsizetype held = -1;
    for (const qsizetype chunk : kChunks) {
        OggPageReader reader;
        Read read;
        feed(reader, stream, chunk, read);
        QVERIFY2(read.pages == clean, describe(read.pages, clean).constData());
        QCOMPARE(read.titles, (QStringList{u"Ärtist Vorbis - Tïtle One"_s, u"Opus Artist - Second Song"_s}));
        // The garbage at the very end may still be held as the possible start of a page, so
        // skipped and held bytes are counted together.
        QCOMPARE(read.skipped + reader.pendingBytes(), 3 * garbage.size());
        // The first two pieces of garbage are followed by real pages, so they must have been given
        // up by the end; only the third can still be held.
        QVERIFY(read.skipped >= 2 * garbage.size());
        QVERIFY(read.accounted);
        // The end held back, whatever the pieces: what may still start a page.
        if (held < 0)
            held = reader.pendingBytes();
        QCOMPARE(reader.pendingBytes(), held);
    }
}

void TestOggPageReader::damagedPagesAreLeftOut_data()
{
    QTest::addColumn<int>("pageIndex");  // in the stream of two links
    QTest::addColumn<int>("byte");       // flipped; -1: the page cut short
    QTest::addColumn<QStringList>("titles");

    const QString one = u"Ärtist Vorbis - Tïtle One"_s;
    const QString two = u"Band - Next Song"_s;
    // pageStarts() has one entry more than there are pages, so this is the index of the second
    // link's first page in the joined stream.
    const int secondLink = int(pageStarts(m_streams[u"vorbis"_s]).size()) - 1;
    QTest::newRow("audio page, a byte of the body") << 5 << 100 << QStringList{one, two};
    // Byte 23 lies in the checksum field, which takes 22 to 25. In the rows below, 15 is in the
    // serial (14 to 17), 26 is the segment count and 28 the second entry of the segment table.
    QTest::newRow("audio page, its checksum") << 5 << 23 << QStringList{one, two};
    QTest::newRow("audio page, its capture pattern") << 5 << 0 << QStringList{one, two};
    QTest::newRow("audio page, its version") << 5 << 4 << QStringList{one, two};
    QTest::newRow("audio page, its serial") << 5 << 15 << QStringList{one, two};
    QTest::newRow("audio page, its segment count") << 5 << 26 << QStringList{one, two};
    QTest::newRow("audio page, its segment table") << 5 << 28 << QStringList{one, two};
    QTest::newRow("audio page, cut short") << 5 << -1 << QStringList{one, two};
    // The comment page is intact here, but without the page that opens the stream its title is not
    // read.
    QTest::newRow("first page") << 0 << 40 << QStringList{two};
    QTest::newRow("comment page") << 1 << 120 << QStringList{two};
    QTest::newRow("comment page, cut short") << 1 << -1 << QStringList{two};
    QTest::newRow("first page of the second link") << secondLink << 30 << QStringList{one};
    QTest::newRow("comment page of the second link, cut short") << secondLink + 1 << -1 << QStringList{one};
}

// A damaged page is left out, and no more: the reader finds the next page.
void TestOggPageReader::damagedPagesAreLeftOut()
{
    QFETCH(int, pageIndex);
    QFETCH(int, byte);
    QFETCH(QStringList, titles);

    const QByteArray clean = m_streams[u"vorbis"_s] + m_streams[u"vorbis2"_s];
    const QList<qsizetype> starts = pageStarts(clean);
    const qsizetype start = starts.at(pageIndex);
    const qsizetype size = starts.at(pageIndex + 1) - start;
    QByteArray damaged = clean.mid(start, size);
    // Half of the page is left, and the next page follows directly; otherwise the flip below
    // changes two bits of one byte, which always gives a different value.
    if (byte < 0)
        damaged.truncate(size / 2);
    else
        damaged[byte] = char(damaged.at(byte) ^ 0x41);
    const QByteArray stream = clean.first(start) + damaged + clean.sliced(start + size);
    const QByteArray expected = clean.first(start) + clean.sliced(start + size);

    for (const qsizetype chunk : kChunks) {
        const Read read = readAll(stream, chunk);
        QVERIFY2(read.pages == expected, describe(read.pages, expected).constData());
        QCOMPARE(read.titles, titles);
        // Exactly the damaged bytes are skipped. A wrong segment count or table makes the page
        // seem longer or shorter than it is, and this shows that no neighbouring page is lost with
        // it.
        QCOMPARE(read.skipped, damaged.size());
        QVERIFY(read.accounted);
    }
}

void TestOggPageReader::droppedConnection_data()
{
    QTest::addColumn<int>("pageIndex"); // of the first stream, cut in
    QTest::addColumn<int>("at");        // bytes into that page
    QTest::addColumn<QStringList>("titles");

    const QString one = u"Ärtist Vorbis - Tïtle One"_s;
    const QString two = u"Band - Next Song"_s;
    QTest::newRow("in the first page") << 0 << 30 << QStringList{two};
    QTest::newRow("in the comment page") << 1 << 200 << QStringList{two};
    QTest::newRow("in an audio page header") << 6 << 10 << QStringList{one, two};
    QTest::newRow("in an audio page body") << 6 << 100 << QStringList{one, two};
    QTest::newRow("after the capture pattern") << 6 << 4 << QStringList{one, two};
    QTest::newRow("in the capture pattern") << 6 << 2 << QStringList{one, two};
    QTest::newRow("between pages") << 6 << 0 << QStringList{one, two};
}

// The connection drops mid-page; the held start of that page is dropped and
// the next connection's stream follows: only whole pages went through, and
// the new stream's title is read.
void TestOggPageReader::droppedConnection()
{
    QFETCH(int, pageIndex);
    QFETCH(int, at);
    QFETCH(QStringList, titles);

    const QByteArray first = m_streams[u"vorbis"_s];
    const QByteArray second = m_streams[u"vorbis2"_s];
    const qsizetype pageStart = pageStarts(first).at(pageIndex);
    for (const qsizetype chunk : kChunks) {
        OggPageReader reader;
        Read read;
        feed(reader, first.first(pageStart + at), chunk, read);
        QCOMPARE(read.pages, first.first(pageStart));
        // All bytes of the cut page are held, be it 2 of the capture pattern or 200 of a comment
        // page, and none when the cut falls between pages.
        QCOMPARE(reader.pendingBytes(), at);
        // Has to come before the next stream is fed. Otherwise its first bytes would be taken as
        // the rest of the cut page, the checksum would fail, and the old bytes would be counted as
        // skipped.
        reader.dropPending();
        QCOMPARE(reader.pendingBytes(), 0);
        feed(reader, second, chunk, read);
        QVERIFY(read.pages == first.first(pageStart) + second);
        QCOMPARE(read.titles, titles);
        // What dropPending() throws away does not count as skipped, and nothing of the second
        // stream was lost in finding its first page.
        QCOMPARE(read.skipped, 0);
        QCOMPARE(reader.pendingBytes(), 0);
    }
}

// What this reader is for: a stream cut mid-page and followed by another
// one's start is an error to a demuxer; what the reader relays of it decodes
// cleanly in the real ffmpeg.
void TestOggPageReader::cutStreamDecodesAfterRelay()
{
    const QByteArray first = m_streams[u"vorbis"_s];
    const QByteArray second = m_streams[u"vorbis2"_s];
    const QList<qsizetype> starts = pageStarts(first);
    const qsizetype cut = starts.at(6) + (starts.at(7) - starts.at(6)) / 2;

    // Writes the bytes to a file and lets ffmpeg decode them to nowhere, so the returned text
    // consists of errors only. If the file cannot be written, the text says so and the status
    // stays as it was.
    const auto decode = [this](const QString &name, const QByteArray &bytes, int *status) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QByteArray("not written");
        file.close();
        return ffmpeg({u"-v"_s, u"error"_s, u"-i"_s, file.fileName(), u"-f"_s, u"null"_s, u"-"_s}, status);
    };
    int status = -1;
    // As it came: the demuxer trips over the cut page.
    const QByteArray raw = decode(u"raw.ogg"_s, first.first(cut) + second, &status);
    // Makes sure that this cut really disturbs ffmpeg; without that, the clean result below would
    // prove nothing. It depends on the wording of ffmpeg's message.
    QVERIFY2(raw.contains("CRC mismatch"), raw.constData());

    OggPageReader reader;
    Read read;
    feed(reader, first.first(cut), 1000, read);
    reader.dropPending();
    feed(reader, second, 1000, read);
    QCOMPARE(read.titles, (QStringList{u"Ärtist Vorbis - Tïtle One"_s, u"Band - Next Song"_s}));
    const QByteArray relayed = decode(u"relayed.ogg"_s, read.pages, &status);
    // Both checks are needed, because ffmpeg can report errors in a stream and still end with
    // status 0.
    QCOMPARE(relayed, QByteArray());
    QCOMPARE(status, 0);
}

// Whatever comes, the reader holds back less than a page of the largest
// size, and a page that comes whole goes through at once.
void TestOggPageReader::heldBytesStayBounded()
{
    // Headers that each announce a page of the largest size, one after
    // another: each is a candidate until the bytes after it fail its
    // checksum.
    QByteArray header = QByteArrayView("OggS\0\0", 6).toByteArray() + QByteArray(20, '\x22');
    // With 255 segments of 255 each, a header of 282 bytes announces 65307. The buffer is filled
    // with about 1400 of them, and a false one can be ruled out only when all the bytes it
    // announces have come.
    header += char(255);
    header += QByteArray(255, char(255));
    QByteArray hostile;
    while (hostile.size() < 400000)
        hostile += header;
    const QByteArray big = m_streams[u"big vorbis"_s];

    OggPageReader reader;
    Read read;
    feed(reader, hostile, 4096, read);
    QVERIFY(read.maxPending < OggPageReader::kMaxPageSize);
    // None of the false headers has a matching checksum, so nothing may be relayed yet.
    QVERIFY(read.pages.isEmpty());
    QVERIFY(read.accounted);
    // The same reader goes on, still holding false headers whose announced pages reach into the
    // real stream. Single bytes let maxPending record the held amount at each step.
    feed(reader, big, 1, read);
    QVERIFY(read.maxPending < OggPageReader::kMaxPageSize);
    QVERIFY(read.accounted);
    // The real pages swallowed by the last false headers come through
    // once their checksums fail; all of them, as they came.
    QVERIFY2(read.pages == big, describe(read.pages, big).constData());
    QCOMPARE(read.titles, QStringList{u"Big Artist - Big Title"_s});
    // The last false header begins 282 bytes before the real stream and so needs 65025 bytes of
    // it. The stream is several times as long, so by its end all the false headers have been ruled
    // out and nothing is held.
    QCOMPARE(reader.pendingBytes(), 0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The include after it brings in
// the meta-object code for the class, which is required because a Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestOggPageReader)
#include "tst_oggpagereader.moc"
