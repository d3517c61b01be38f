/*
 * Checks how a stream is recognised from its Content-Type, from its first bytes and, for Ogg, from
 * the codec its first page names. Three helpers build the smallest plausible MP3, ADTS and Ogg
 * data, and the tables join, cut or spoil these to get the border cases. Each row is one call of a
 * static StreamSignature function, so the rows share no state and can run in any order.
 */
#include "StreamSignature.h"

#include <QTest>

namespace {

// An MPEG-1 layer III frame of 128 kbit/s at 44.1 kHz (417 bytes, no padding).
QByteArray mp3Frame()
{
    // The length follows from the format: 144 * 128000 / 44100 is 417.9, cut to 417. The next
    // frame has to begin exactly there, which is what the rows with two frames rely on; the filler
    // after the four header bytes has no meaning.
    QByteArray frame(417, '\x55');
    frame[0] = '\xff';
    frame[1] = '\xfb';
    frame[2] = '\x90';
    frame[3] = '\x64';
    return frame;
}

// An ADTS (AAC) frame of the given length, 44.1 kHz stereo.
QByteArray adtsFrame(int length)
{
    QByteArray frame(length, '\x21');
    frame[0] = '\xff';
    frame[1] = '\xf1';
    frame[2] = '\x50';
    // The 13-bit frame length is spread over three bytes: top 2 bits, middle 8, low 3. For 371
    // that gives 0x80, 0x2e (46) and 0x7f (3 << 5, plus 0x1f).
    frame[3] = char(0x80 | ((length >> 11) & 0x03));
    frame[4] = char((length >> 3) & 0xff);
    frame[5] = char(((length & 0x07) << 5) | 0x1f);
    frame[6] = '\xfc';
    return frame;
}

// An Ogg page's bytes: its 27-byte header, the segment sizes, the body.
QByteArray oggPage(const QByteArray &body, QList<int> segments = {})
{
    if (segments.isEmpty()) {
        // A packet ends at the first segment below 255, so a body of 300 bytes becomes 255, 45 and
        // one of 255 becomes 255, 0. Running the loop down to left == 0 adds that closing 0.
        for (qsizetype left = body.size(); left >= 0; left -= 255)
            segments.append(int(std::min<qsizetype>(left, 255)));
    }
    // The length is given because the literal holds a NUL, where the constructor without a length
    // would stop. With the 20 zero bytes and the segment count this makes the 27-byte header.
    QByteArray page("OggS\0\x02", 6);
    page += QByteArray(20, '\0') + char(segments.size());
    for (int size : segments)
        page += char(size);
    return page + body;
}

} // namespace

// Lets the type serve as a test column and be read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<OggCodec>)

class TestStreamSignature : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streamTypes_data();
    void streamTypes();
    void audioBytes_data();
    void audioBytes();
    void oggCodecs_data();
    void oggCodecs();
};

void TestStreamSignature::streamTypes_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("stream");
    QTest::newRow("MP3") << QByteArray("audio/mpeg") << true;
    QTest::newRow("AAC+, parameters, case") << QByteArray("Audio/AACP; charset=x") << true;
    QTest::newRow("Ogg") << QByteArray("application/ogg") << true;
    QTest::newRow("MPEG transport stream") << QByteArray("video/mp2t") << true;
    QTest::newRow("PLS is audio/ but a playlist") << QByteArray("audio/x-scpls") << false;
    QTest::newRow("M3U is audio/ but a playlist") << QByteArray("audio/mpegurl") << false;
    QTest::newRow("WAX is audio/ but a playlist") << QByteArray("audio/x-ms-wax") << false;
    QTest::newRow("vague") << QByteArray("application/octet-stream") << false;
    QTest::newRow("page") << QByteArray("text/html") << false;
    QTest::newRow("none") << QByteArray() << false;
}

void TestStreamSignature::streamTypes()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, stream);
    QCOMPARE(StreamSignature::isStreamType(contentType), stream);
}

void TestStreamSignature::audioBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("audio");
    QTest::newRow("two MP3 frames") << mp3Frame() + mp3Frame() << true;
    // The first 117 bytes (417 - 300) are the tail of a frame without its header, so the search
    // has to go on past them to the two whole frames.
    QTest::newRow("MP3 joined mid-frame") << mp3Frame().mid(300) + mp3Frame() + mp3Frame() << true;
    // The second header has only begun, so there is nothing yet to confirm the first; the answer
    // stays false until more arrives.
    QTest::newRow("one MP3 frame, the next still to come") << mp3Frame() + QByteArray("\xff\xfb") << false;
    QTest::newRow("a frame header followed by no frame") << mp3Frame() + QByteArray(417, 'x') << false;
    QTest::newRow("two ADTS frames") << adtsFrame(371) + adtsFrame(380) << true;
    QTest::newRow("ID3 tag") << QByteArray("ID3\x04\x00\x00\x00\x00\x10\x7f", 10) << true;
    // Each of the four size bytes in an ID3v2 tag carries 7 bits, so a byte with its top bit set,
    // as 0x80 here, cannot be a size.
    QTest::newRow("ID3 tag with a broken size") << QByteArray("ID3\x04\x00\x00\x00\x00\x10\x80", 10) << false;
    QTest::newRow("Ogg page") << QByteArray("OggS\x00\x02", 6) << true;
    QTest::newRow("FLAC") << QByteArray("fLaC\x00") << true;
    QTest::newRow("PLS text") << QByteArray("[playlist]\nFile1=http://a.example/\n") << false;
    // The BOM 0xff 0xfe sets the same eleven leading bits as an MPEG frame sync, so the sync alone
    // must not count as audio.
    QTest::newRow("UTF-16 text after its BOM") << QByteArray("\xff\xfe[\0p\0l\0a\0y\0", 12) << false;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestStreamSignature::audioBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, audio);
    QCOMPARE(StreamSignature::startsLikeAudio(bytes), audio);
}

// An empty optional and OggCodec::Unknown differ: the first asks for more bytes, the second is a
// final answer that more bytes would not change.
void TestStreamSignature::oggCodecs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<OggCodec>>("codec"); // nothing: more bytes needed

    const QByteArray opus = oggPage(QByteArray("OpusHead\x01\x02\x38\x01\x80\xbb\0\0\0\0\0", 19));
    const QByteArray vorbis = oggPage(QByteArray("\x01vorbis", 7) + QByteArray(23, '\x01'));
    // The literal is split after \x7f and \x01 because the F and f that follow are hex digits and
    // would be read as part of the escape.
    const QByteArray flac = oggPage(QByteArray("\x7f" "FLAC\x01\0\0\x01" "fLaC", 13) + QByteArray(38, '\x02'));
    QTest::newRow("Opus") << opus << std::optional(OggCodec::Opus);
    QTest::newRow("Vorbis") << vorbis << std::optional(OggCodec::Vorbis);
    QTest::newRow("FLAC") << flac << std::optional(OggCodec::Flac);
    QTest::newRow("Opus, pages after it") << opus + vorbis << std::optional(OggCodec::Opus);
    // The page is 27 + 1 + 19 = 47 bytes; 33 are left, whose body is just "OpusH".
    QTest::newRow("Opus, its header cut short") << opus.first(opus.size() - 14) << std::optional<OggCodec>();
    QTest::newRow("segment table still to come") << opus.first(28) << std::optional<OggCodec>();
    QTest::newRow("page header still to come") << opus.first(10) << std::optional<OggCodec>();
    // The segment sizes 4 and 20 end the first packet after "Opus"; "Head" opens the second. The
    // bytes in a row spell OpusHead, but no single packet does.
    QTest::newRow("first packet too short for the word") << oggPage("Opus", {4, 20}) + QByteArray("Head", 4) + QByteArray(16, 'x')
                                                        << std::optional(OggCodec::Unknown);
    QTest::newRow("Speex") << oggPage("Speex   1.2") << std::optional(OggCodec::Unknown);
    QTest::newRow("not Ogg") << mp3Frame() << std::optional(OggCodec::Unknown);
    QTest::newRow("nothing yet") << QByteArray() << std::optional<OggCodec>();
}

// The codec decides who records the stream: the ripper only knows Vorbis.
void TestStreamSignature::oggCodecs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<OggCodec>, codec);
    QCOMPARE(StreamSignature::oggCodec(bytes), codec);
}

QTEST_APPLESS_MAIN(TestStreamSignature)
#include "tst_streamsignature.moc"
