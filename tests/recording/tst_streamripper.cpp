/*
 * Checks a recording made by a ripper child process, from the text it prints up to the status row
 * shown for it. The data-driven tests first take the pure functions alone: status parsing, size
 * conversion and formatting, and address checks. The others run Streamripper::create against a
 * shell script that writeLauncher puts where the resource lookup finds it, and the script's
 * standard error plays the ripper's part. init clears the script and its argument dump before each
 * row, so a test must write its launcher before it creates a recording. Tests that start a
 * recording wait for its end before they return.
 */
#include "RecordableAddress.h"
#include "RecordedSize.h"
#include "RipperStatusParser.h"
#include "StreamLimits.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tables write a value that was never reported as "<nil>".
const QString kNil = u"<nil>"_s;

// QString compares a null string equal to an empty one, so a plain QCOMPARE would let "reported as
// empty" pass for "never reported". Mapping null to a visible text keeps the two apart; an empty
// but non-null string passes through unchanged.
QString orNil(const QString &s)
{
    return s.isNull() ? kNil : s;
}

} // namespace

// The ripper's own behaviour is stood in for by small launcher scripts here;
// the real program is run in the live recording tests.
class TestStreamripper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void formatSize_data();
    void formatSize();
    void sizeFromRipperText_data();
    void sizeFromRipperText();
    void sizeAsText_data();
    void sizeAsText();
    void amountRecordedOverSongs_data();
    void amountRecordedOverSongs();
    void streamAddress_data();
    void streamAddress();
    void statusTextBeforeAnythingIsReported();
    void recordsThroughTheLauncher_data();
    void recordsThroughTheLauncher();
    void stopRip_data();
    void stopRip();
    void endedUnasked_data();
    void endedUnasked();
    void refusesToStart_data();
    void refusesToStart();

private:
    void writeLauncher(const QString &body, bool executable = true);

    // Stands in for the program's resource folder through TUNORA_RESOURCES and holds the launcher
    // script. It lives as long as the test object, so what one row leaves here would reach the
    // next if init did not remove it.
    QTemporaryDir m_resources;
    // The recording folder for the tests that do not make one of their own; the launcher also
    // leaves its "arguments" file here.
    QTemporaryDir m_folder;
};

void TestStreamripper::initTestCase()
{
    // Sizes are written in the user's locale; these tests expect English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Qt Test calls this before each data row, not just once per test function.
void TestStreamripper::init()
{
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_resources.path()));
    // The "no launcher" row relies on this: it writes no script and expects the lookup to fail,
    // which a script left by an earlier row would prevent.
    QFile::remove(m_resources.filePath(u"streamripper"_s));
    // refusesToStart takes the absence of this file as proof that nothing was run, so a dump from
    // an earlier recording must not survive.
    QFile::remove(m_folder.filePath(u"arguments"_s));
}

// Writes a shell script that dumps its arguments, one per line, and then runs body. "$3" is the
// recording folder because the ripper is called with address, -d, folder, -t; if that order
// changes, the dump lands elsewhere and the tests that read it break. Each run overwrites the
// dump, so it shows the latest run.
void TestStreamripper::writeLauncher(const QString &body, bool executable)
{
    QFile file(m_resources.filePath(u"streamripper"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The arguments are written down where the test can read them.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$3/arguments\"\n" + body.toUtf8() + '\n');
    // Closing flushes the buffered script to disk; it has to be complete, and no longer open for
    // writing, before a test starts it.
    file.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    file.setPermissions(permissions);
}

void TestStreamripper::parse_data()
{
    // Each element is one call of parse() on the same parser, so a row with several elements tests
    // what is carried over from one read to the next.
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("streamName");
    QTest::addColumn<QString>("currentSong");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("error");

    // The name runs from the colon to the line end and keeps the blank after the colon. The
    // "server name:" line must not be taken for it.
    QTest::newRow("name line") << QStringList{u"stream: Radio X\nserver name: x\nbitrate: 128\n"_s}
                               << u" Radio X"_s << kNil << kNil << kNil;
    // The song is the text between the first "]" and the next "[", blanks included, and the size
    // is what stands between that "[" and its "]".
    QTest::newRow("status line") << QStringList{u"[ripping] Song [1.5M]"_s} << kNil << u" Song "_s
                                 << u"1.5M"_s << kNil;
    QTest::newRow("song without size") << QStringList{u"[ripping] Song"_s} << kNil << u" Song"_s
                                       << kNil << kNil;
    // The song is complete once the second "[" is seen, but a size without its "]" may be cut
    // short ("1.5M" of something longer), so it is not taken.
    QTest::newRow("size not closed") << QStringList{u"[ripping] Song [1.5M"_s} << kNil
                                     << u" Song "_s << kNil << kNil;
    QTest::newRow("name and status in one chunk")
        << QStringList{u"stream: Radio X\n[ripping...    ] Artist - Title [   16kb]\r"_s}
        << u" Radio X"_s << u" Artist - Title "_s << u"   16kb"_s << kNil;
    QTest::newRow("nothing to take") << QStringList{u"Connecting...\n"_s} << kNil << kNil << kNil
                                     << kNil;
    QTest::newRow("newer values replace older ones")
        << QStringList{u"[ripping] A [1kb]\r"_s, u"[ripping] B [  1.01M]\r"_s} << kNil << u" B "_s
        << u"  1.01M"_s << kNil;
    QTest::newRow("unmatched chunk keeps values")
        << QStringList{u"[ripping] A [1kb]\r"_s, u"\nshutting down\n"_s} << kNil << u" A "_s
        << u"1kb"_s << kNil;
    // The first "]" decides, even when the chunk holds two status lines.
    QTest::newRow("start of a real recording")
        << QStringList{u"Connecting...\nstream: Tunora Caf\u00e9\nserver name: \n\n[buffering - | ] "
                       "Artist - Song 0\r[skipping...   ] Artist - Song 0 [   1kb]\r"_s}
        << u" Tunora Caf\u00e9"_s << u" Artist - Song 0\r"_s << u"skipping...   "_s << kNil;
    // The message goes up to the closing "]" and spans two lines here; the line break inside it
    // comes out as a single blank.
    QTest::newRow("refused connection")
        << QStringList{u"Connecting...\n\nerror -5 [Could not connect to the stream. Try checking "
                       "that the stream is up\nand that your proxy settings are correct.]\nbye..\n"
                       "shutting down\n"_s}
        << kNil << kNil << kNil
        << u"Could not connect to the stream. Try checking that the stream is up and that your "
           "proxy settings are correct."_s;
    QTest::newRow("error after progress")
        << QStringList{u"stream: X\n[ripping] A [1kb]\r"_s, u"\nerror -33 [HTTP:404 Not Found]\n"_s}
        << u" X"_s << u" A "_s << u"1kb"_s << u"HTTP:404 Not Found"_s;
    // Neither chunk holds the whole word "error", so the parser has to remember the end of one
    // chunk when it reads the next.
    QTest::newRow("error marker split between chunks")
        << QStringList{u"Connecting...\n\nerr"_s, u"or -33 [HTTP:404 Not Found]\nbye..\n"_s} << kNil
        << kNil << kNil << u"HTTP:404 Not Found"_s;
    QTest::newRow("error message split between chunks")
        << QStringList{u"\nerror -5 [Could not"_s, u" connect]\nshutting down\n"_s} << kNil << kNil
        << kNil << u"Could not connect"_s;
    // An error is final for the parser: the name, song and size in the later chunk are all
    // ignored.
    QTest::newRow("nothing taken after an error")
        << QStringList{u"error -6 [gone]\n"_s, u"stream: Y\n[ripping] B [2kb]\r"_s} << kNil << kNil
        << kNil << u"gone"_s;
    // Progress that stands before the error in the same chunk still counts.
    QTest::newRow("status and error in one chunk")
        << QStringList{u"[ripping] A [1kb]\r\nerror -7 [gone]\n"_s} << kNil << u" A "_s << u"1kb"_s
        << u"gone"_s;
    // The title contains "error -1 [2kb]", which has the shape of an error report. It starts in
    // the middle of a word here, while in the rows that expect an error the marker begins a line.
    QTest::newRow("error inside a title is no error")
        << QStringList{u"[ripping] Terror -1 [2kb]\r"_s} << kNil << u" Terror -1 "_s << u"2kb"_s
        << kNil;
}

void TestStreamripper::parse()
{
    QFETCH(QStringList, chunks);
    QFETCH(QString, streamName);
    QFETCH(QString, currentSong);
    QFETCH(QString, size);
    QFETCH(QString, error);

    // Parser and progress both outlive the loop, as the rows with several chunks need.
    RipperStatusParser parser;
    RipperProgress progress;
    for (const QString &chunk : std::as_const(chunks))
        parser.parse(chunk, progress);
    QCOMPARE(orNil(progress.streamName), streamName);
    QCOMPARE(orNil(progress.currentSong), currentSong);
    QCOMPARE(orNil(progress.size), size);
    QCOMPARE(orNil(parser.errorMessage()), error);
    // An error seen and a message present must go together: the expected flag is derived from the
    // message column.
    QCOMPARE(parser.sawError(), error != kNil);
}

void TestStreamripper::formatSize_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");

    QTest::newRow("nil") << 0.0 << false << QString();
    QTest::newRow("not a number") << std::nan("") << true << QString();
    QTest::newRow("0") << 0.0 << true << u"0 B"_s;
    QTest::newRow("1023") << 1023.0 << true << u"1,023 B"_s;
    QTest::newRow("1024") << 1024.0 << true << u"1 KB"_s;
    QTest::newRow("1700") << 1700.0 << true << u"2 KB"_s;
    // The unit is chosen before rounding: 1048575 is one byte short of a MB, so it stays in KB,
    // and 1023.999 then rounds to 1,024.
    QTest::newRow("just under a MB") << 1048575.0 << true << u"1,024 KB"_s;
    QTest::newRow("one moctet") << 1048576.0 << true << u"1.00 MB"_s;
    QTest::newRow("one and a half goctet") << 1610612736.0 << true << u"1.500 GB"_s;
    // GB is the largest unit, so larger values just grow: 1234567890123 / 1073741824 is about
    // 1149.781.
    QTest::newRow("over a thousand GB") << 1234567890123.0 << true << u"1,149.781 GB"_s;
}

void TestStreamripper::formatSize()
{
    QFETCH(double, value);
    QFETCH(bool, present);
    QFETCH(QString, text);

    const std::optional<QString> got =
        Streamripper::formatSize(present ? std::optional(value) : std::nullopt);
    // A null text in the table means that no text at all is expected, which is not the same as an
    // empty one.
    QCOMPARE(got.has_value(), !text.isNull());
    if (got)
        QCOMPARE(*got, text);
}

// The ripper's size field, as its status line carries it ("[%7s]" of
// "%ldb", "%ldkb" or "%.2fM"), to bytes.
void TestStreamripper::sizeFromRipperText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // -1: not a size

    QTest::newRow("bytes") << u"     0b"_s << qint64(0);
    QTest::newRow("kilobytes") << u"   17kb"_s << qint64(17 * 1024);
    QTest::newRow("megabytes") << u"  1.50M"_s << qint64(1572864);
    // 1.01 * 1048576 is 1059061.76, which rounds up to 1059062; cutting it off would give one byte
    // less.
    QTest::newRow("megabytes, rounded to bytes") << u"  1.01M"_s << qint64(1059062);
    QTest::newRow("decimal comma of a French ripper") << u"  2,25M"_s << qint64(2359296);
    QTest::newRow("unpadded, upper case") << u"640KB"_s << qint64(640 * 1024);
    QTest::newRow("blank before the unit") << u"3 kb"_s << qint64(3 * 1024);
    // This is what the parser hands over as size when a chunk starts with a "[buffering - | ]"
    // line: the first "]" belongs to that word, and the next bracket holds the following status
    // word.
    QTest::newRow("a status word caught in its place") << u"skipping...   "_s << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
    QTest::newRow("no unit") << u"  17"_s << qint64(-1);
    QTest::newRow("no number") << u"kb"_s << qint64(-1);
    QTest::newRow("unknown unit") << u"17xb"_s << qint64(-1);
    QTest::newRow("negative") << u"-1kb"_s << qint64(-1);
    QTest::newRow("two decimal points") << u"1.2.3M"_s << qint64(-1);
    QTest::newRow("point without decimals") << u"1.M"_s << qint64(-1);
    // The number alone is about 10^20, above the 9.2 * 10^18 a qint64 can hold, so it has to be
    // refused and not wrapped round.
    QTest::newRow("beyond belief") << u"99999999999999999999M"_s << qint64(-1);
}

void TestStreamripper::sizeFromRipperText()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    const std::optional<qint64> got = RecordedSize::fromRipperText(text);
    // -1 can stand for "not a size" because negative sizes are themselves refused.
    QCOMPARE(got.value_or(-1), bytes);
}

void TestStreamripper::sizeAsText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    QTest::newRow("nothing") << english << qint64(0) << u"0 bytes"_s;
    QTest::newRow("bytes") << english << qint64(512) << u"512 bytes"_s;
    QTest::newRow("kilobytes") << english << qint64(640 * 1024) << u"640 kB"_s;
    // 1023 * 1024 + 700 is still below a megabyte, so it stays in kB although 1023.68 rounds to
    // 1,024.
    QTest::newRow("kilobytes rounded") << english << qint64(1023 * 1024 + 700) << u"1,024 kB"_s;
    QTest::newRow("megabytes") << english << qint64(1258291) << u"1.2 MB"_s;
    QTest::newRow("gigabytes") << english << qint64(3650722202) << u"3.4 GB"_s;
    QTest::newRow("French kilobytes") << french << qint64(640 * 1024) << u"640 ko"_s;
    QTest::newRow("French megabytes") << french << qint64(1258291) << u"1,2 Mo"_s;
}

void TestStreamripper::sizeAsText()
{
    QFETCH(QLocale, locale);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(RecordedSize::toText(bytes, locale), text);
}

// The ripper counts each song's file from zero; the amount recorded is the
// sum over the songs, whatever else the status lines carry.
void TestStreamripper::amountRecordedOverSongs_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<qint64>("bytes"); // -1: none reported

    // Nothing reported has to stay distinct from zero bytes, since the status row shows no amount
    // at all in that case.
    QTest::newRow("nothing reported") << QStringList{u"Connecting...\nstream: X\n"_s} << qint64(-1);
    QTest::newRow("one song growing")
        << QStringList{u"[ripping...    ] A [    1kb]\r"_s, u"[ripping...    ] A [   17kb]\r"_s}
        << qint64(17 * 1024);
    // As the real ripper reports a start: a skipped song holding only its
    // tag, then songs that each start again from zero.
    QTest::newRow("songs add up")
        << QStringList{u"[skipping...   ] A [    1kb]\r"_s, u"[skipping...   ] B [     0b]\r"_s,
                       u"[ripping...    ] B [   64kb]\r"_s, u"[ripping...    ] B [  111kb]\r"_s,
                       u"[ripping...    ] C [     0b]\r"_s, u"[ripping...    ] C [   16kb]\r"_s}
        << qint64((1 + 111 + 16) * 1024);
    // Within song A the later size replaces the earlier one, across the change of unit: 1572864,
    // not 1047552 + 1572864. Song B then adds 2048.
    QTest::newRow("from kilobytes to megabytes and on")
        << QStringList{u"[ripping...    ] A [ 1023kb]\r"_s, u"[ripping...    ] A [  1.50M]\r"_s,
                       u"[ripping...    ] B [    2kb]\r"_s}
        << qint64(1572864 + 2048);
    // The second chunk yields "skipping...   " as its size, which does not convert, so the count
    // stays at 5120. The 1kb further on in that chunk is not read as a new song either.
    QTest::newRow("a status word where the size was changes nothing")
        << QStringList{u"[ripping...    ] A [    5kb]\r"_s,
                       u"[buffering - | ] A\r[skipping...   ] A [    1kb]\r"_s}
        << qint64(5 * 1024);
    QTest::newRow("nothing counted after an error")
        << QStringList{u"[ripping...    ] A [    5kb]\r"_s, u"\nerror -6 [gone]\n"_s,
                       u"[ripping...    ] B [    9kb]\r"_s}
        << qint64(5 * 1024);
}

void TestStreamripper::amountRecordedOverSongs()
{
    QFETCH(QStringList, chunks);
    QFETCH(qint64, bytes);

    // cat prints nothing by itself and stays until it is stopped, so the chunks handed over below
    // are the only reports. With exec it replaces the shell, and the stop signal reaches it
    // directly.
    writeLauncher(u"exec cat"_s);
    auto recording = Streamripper::create(u"icy://127.0.0.1:1/"_s, m_folder.path());
    QVERIFY(recording);
    // The chunks as the wrapper would hand them over, one read at a time.
    for (const QString &chunk : std::as_const(chunks))
        recording->appendErrorWithString(recording->ripper(), chunk);
    QCOMPARE(recording->recordedBytes().value_or(-1), bytes);
    const QString secondLine = recording->statusText().secondLine;
    // The amount closes the second line in parentheses, " (17 kB)" for 17408 bytes. Without a
    // count there must be no parenthesis at all.
    if (bytes >= 0)
        QVERIFY2(secondLine.endsWith(u" ("_s + RecordedSize::toText(bytes) + u')'), qPrintable(secondLine));
    else
        QVERIFY2(!secondLine.contains(u'('), qPrintable(secondLine));
    recording->stopRip();
    QTRY_VERIFY(recording->hasEnded());
}

void TestStreamripper::streamAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address"); // null: refused

    QTest::newRow("http") << u"http://127.0.0.1:8000/stream"_s << u"http://127.0.0.1:8000/stream"_s;
    QTest::newRow("https") << u"https://radio.example/live"_s << u"https://radio.example/live"_s;
    QTest::newRow("icy") << u"icy://127.0.0.1:1/"_s << u"icy://127.0.0.1:1/"_s;
    // The scheme is matched without regard to case, but the address comes back as written, not
    // normalised.
    QTest::newRow("scheme in capitals") << u"HTTP://Radio.Example/"_s << u"HTTP://Radio.Example/"_s;
    QTest::newRow("blanks around") << u" \t http://radio.example:8000/ \n"_s
                                   << u"http://radio.example:8000/"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << u"   "_s << QString();
    // The address is the ripper's first argument, so a text that begins with a dash would be read
    // as an option there.
    QTest::newRow("an option") << u"-d"_s << QString();
    QTest::newRow("an option after blanks") << u"  --help"_s << QString();
    QTest::newRow("no scheme") << u"127.0.0.1:8000"_s << QString();
    QTest::newRow("other scheme") << u"ftp://radio.example/live"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("no host") << u"http://"_s << QString();
    QTest::newRow("empty host") << u"http:///stream"_s << QString();
    QTest::newRow("blank inside") << u"http://radio example/"_s << QString();
}

void TestStreamripper::streamAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const std::optional<QString> got = RecordableAddress::recordable(text);
    QCOMPARE(got.has_value(), !address.isNull());
    if (got)
        QCOMPARE(*got, address);
}

void TestStreamripper::statusTextBeforeAnythingIsReported()
{
    writeLauncher(u"exec cat"_s);
    auto recording = Streamripper::create(u"icy://127.0.0.1:1/"_s, m_folder.path());
    QVERIFY(recording);
    QCOMPARE(recording->state(), Streamripper::kRunning);
    // Until the ripper names the stream, the row names the address.
    const RecordingStatusText text = recording->statusText();
    QCOMPARE(text.toPlainText(), u"\nicy://127.0.0.1:1/"_s);
    // Asking for statusText() leaves description() as it was, here still default-built. Calling
    // currentState() is what stores the text, so the order of these three checks matters.
    QCOMPARE(recording->description(), RecordingStatusText());
    QCOMPARE(recording->currentState(), text);
    QCOMPARE(recording->description(), text);
    recording->stopRip();
    QTRY_VERIFY(recording->hasEnded());
}

void TestStreamripper::recordsThroughTheLauncher_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<bool>("failed");

    // A failed recording names its address, not the stream. (One that
    // ends by itself after it had recorded is started again: endedUnasked.)
    QTest::newRow("non-zero status")
        << u"printf 'stream: Fake FM\\n' >&2\nexit 1"_s << QString()
        << u"icy://127.0.0.1:8000/x (Failed.)"_s << true;
    // The exit status says success, yet the printed error makes the recording failed and its
    // message fills the first line.
    QTest::newRow("error line, status 0")
        << u"printf 'Connecting...\\n\\nerror -33 [HTTP:404 Not Found]\\nbye..\\n' >&2\nexit 0"_s
        << u"HTTP:404 Not Found"_s << u"icy://127.0.0.1:8000/x (Failed.)"_s << true;
    QTest::newRow("standard output is ignored")
        << u"printf 'stream: Out\\n[ripping] Out [1kb]\\r'\nexit 0"_s << QString()
        << u"icy://127.0.0.1:8000/x (Stopped)"_s << false;
    // The shell's printf turns \377 into the byte 0xFF, which cannot occur in UTF-8. The chunk
    // gives no stream name, so the row still shows the address.
    QTest::newRow("chunk not UTF-8 is ignored")
        << u"printf 'stream: \\377\\n' >&2\nexit 0"_s << QString()
        << u"icy://127.0.0.1:8000/x (Stopped)"_s << false;
}

void TestStreamripper::recordsThroughTheLauncher()
{
    QFETCH(QString, body);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);
    QFETCH(bool, failed);

    writeLauncher(body);
    QString error;
    auto recording = Streamripper::create(u"icy://127.0.0.1:8000/x"_s, m_folder.path(), &error);
    QVERIFY2(recording, qPrintable(error));
    QCOMPARE(recording->state(), Streamripper::kRunning);
    QSignalSpy ended(recording.get(), &Streamripper::ended);
    QVERIFY(ended.wait());
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QCOMPARE(recording->hasFailed(), failed);
    const RecordingStatusText text = recording->statusText();
    QCOMPARE(text.firstLine, firstLine);
    QCOMPARE(text.secondLine, secondLine);

    QFile arguments(m_folder.filePath(u"arguments"_s));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // Pins the whole command line, and with it the position of the folder that the launcher script
    // relies on as "$3".
    QCOMPARE(QString::fromUtf8(arguments.readAll()),
             u"icy://127.0.0.1:8000/x\n-d\n"_s + m_folder.path() + u"\n-t\n"_s);
}

void TestStreamripper::stopRip_data()
{
    QTest::addColumn<QString>("body"); // sets itself up, then reports a size
    QTest::addColumn<int>("killAfterMs"); // 0: the default bound
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("secondLine");

    // The shell would run a trap only after a foreground command ends, so sleep goes to the
    // background and wait, which a signal interrupts, does the waiting. The trap kills the sleep
    // so that it is not left behind, and the sleep's output is redirected so that it does not hold
    // the recording's pipes open. %1 becomes the exit status.
    const QString handler = u"trap 'kill $!; echo \"shutting down\" >&2; exit %1' TERM\n"
                            "printf 'stream: Fake\\n[ripping] Song [1kb]\\r' >&2\n"
                            "sleep 1000 > /dev/null 2>&1 &\nwait"_s;
    QTest::newRow("orderly end") << handler.arg(0) << 0 << u"Stopped"_s << u"Fake (1 kB, Stopped)"_s;
    QTest::newRow("status 1") << handler.arg(1) << 0 << u"Failed."_s
                              << u"icy://127.0.0.1:8000/ (1 kB, Failed.)"_s;
    // Our own kill after the bound is a stop, not a failure.
    QTest::newRow("ignores the signal, killed")
        << u"trap '' TERM\nprintf 'stream: Fake\\n[ripping] Song [1kb]\\r' >&2\nexec sleep 1000"_s
        << 200 << u"Stopped"_s << u"Fake (1 kB, Stopped)"_s;
}

void TestStreamripper::stopRip()
{
    QFETCH(QString, body);
    QFETCH(int, killAfterMs);
    QFETCH(QString, endText);
    QFETCH(QString, secondLine);

    writeLauncher(body);
    auto recording = Streamripper::create(u"icy://127.0.0.1:8000/"_s, m_folder.path());
    QVERIFY(recording);
    // For the row that ignores TERM. An ignored signal stays ignored across exec, so its sleep
    // lives on until the kill after this bound; 200 ms keeps the test short.
    if (killAfterMs > 0)
        recording->ripper()->setKillAfter(std::chrono::milliseconds(killAfterMs));
    // The scripts report their size after setting up their trap, so once it has arrived the stop
    // signal meets the intended handling.
    QTRY_COMPARE(recording->size(), u"1kb"_s);

    recording->stopRip();
    // state() changes as soon as the stop is asked for, while hasEnded() waits until the process
    // is really gone. After that, size() gives the end text instead of an amount.
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QVERIFY(!recording->hasEnded());
    QTRY_VERIFY(recording->hasEnded());
    QCOMPARE(recording->size(), endText);
    QCOMPARE(recording->hasFailed(), endText != u"Stopped"_s);
    QCOMPARE(recording->statusText().secondLine, secondLine);

    recording->stopRip(); // again: nothing changes
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QCOMPARE(recording->size(), endText);
}

void TestStreamripper::endedUnasked_data()
{
    // Each run of the launcher knows its number ($n, from 1).
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("firstRetryMs");
    QTest::addColumn<int>("giveUpMs");
    QTest::addColumn<int>("runs");          // at the end; 0: more than one
    QTest::addColumn<QString>("firstLine");  // at the end
    QTest::addColumn<QString>("secondLine"); // at the end
    QTest::addColumn<bool>("failed");

    // From the second run on: records 3 kB, then waits for our stop.
    const QString later = u"trap 'kill $!; exit 0' TERM\nprintf 'stream: Fake FM\\n[ripping] Song 2 [3kb]\\r' >&2\n"
                          "sleep 1000 > /dev/null 2>&1 &\nwait\n"_s;
    const QString recordsFirst = u"printf 'stream: Fake FM\\n[ripping] Song [5kb]\\r' >&2\n"_s;
    // Run 1 skips the braces, reports 5 kB and exits. Run 2 enters them, reports 3 kB and waits
    // for the stop, which makes 8 kB in all. The inserted text ends with a line break, so the
    // closing brace stands where the shell recognises it.
    QTest::newRow("ends by itself after recording: started again")
        << u"[ $n -gt 1 ] && { %1 }\n%2exit 0"_s.arg(later, recordsFirst) << 50 << 60000 << 2
        << u"Song 2"_s << u"Fake FM (8 kB, Stopped)"_s << false;
    QTest::newRow("killed after recording: started again")
        << u"[ $n -gt 1 ] && { %1 }\n%2kill -KILL $$"_s.arg(later, recordsFirst) << 50 << 60000 << 2
        << u"Song 2"_s << u"Fake FM (8 kB, Stopped)"_s << false;
    // It named the stream but never reported a size, so it does not count as having recorded and
    // there is no second run.
    QTest::newRow("ends before recording: fails, not started again")
        << u"printf 'stream: Fake FM\\n' >&2\nexit 1"_s << 50 << 60000 << 1 << QString()
        << u"icy://127.0.0.1:8000/x (Failed.)"_s << true;
    // Started again and again, never recording: failed once away past the
    // limit, with the last run's reason.
    QTest::newRow("station away past the limit: given up")
        << u"[ $n -gt 1 ] && { printf '\\nerror -5 [Could not connect]\\n' >&2; exit 0; }\n%1exit 0"_s.arg(
               recordsFirst)
        << 50 << 300 << 0 << u"Could not connect"_s << u"icy://127.0.0.1:8000/x (5 kB, Failed.)"_s << true;
    // Asked to stop while it waits: it stops at once, nothing started.
    QTest::newRow("stopped while waiting")
        << recordsFirst + u"exit 0"_s << 60000 << 60000 << 1 << u"Song"_s << u"Fake FM (5 kB, Stopped)"_s << false;
}

// The ripper ends without our stop: after it had recorded, it is started
// again, with the same arguments in the same folder, the row saying it is
// reconnecting meanwhile and the count going on; before, it fails as ever.
void TestStreamripper::endedUnasked()
{
    QFETCH(QString, body);
    QFETCH(int, firstRetryMs);
    QFETCH(int, giveUpMs);
    QFETCH(int, runs);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);
    QFETCH(bool, failed);

    // A folder for each row, because the run counter is kept in it and has to start from nothing.
    QTemporaryDir folder;
    // Reads the last run number, or 0 if there is none, adds one and writes it back, so that body
    // can branch on $n.
    writeLauncher(u"n=$(( $(cat \"$3/runs\" 2> /dev/null || echo 0) + 1 ))\necho $n > \"$3/runs\"\n"_s + body);
    // Gives 0 while the launcher has not written its counter yet, so it can be polled from the
    // start.
    const auto runsSoFar = [&folder] {
        QFile file(folder.filePath(u"runs"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    };
    auto recording = Streamripper::create(u"icy://127.0.0.1:8000/x"_s, folder.path());
    QVERIFY(recording);
    StreamLimits limits;
    limits.firstRetryMs = firstRetryMs;
    limits.retryEveryMs = firstRetryMs;
    limits.giveUpMs = giveUpMs;
    recording->setLimits(limits);
    QStringList whileReconnecting;
    // Collects the row's text at each change during the wait between runs; that state is too short
    // in the 50 ms rows to be polled for reliably.
    connect(recording.get(), &Recording::changed, this, [&] {
        if (recording->isReconnecting() && !recording->hasEnded())
            whileReconnecting << recording->statusText().secondLine;
    });
    QSignalSpy ended(recording.get(), &Recording::ended);

    // The table's numbers choose the scenario: one run with a short retry fails by itself, one run
    // with a retry of 60000 ms is stopped during the wait, 0 runs until it gives up, and otherwise
    // the restarted run is stopped.
    if (runs == 1 && firstRetryMs < 60000) {
        QVERIFY(ended.wait());
    } else if (runs == 1) {
        QTRY_VERIFY(recording->isReconnecting());
        QCOMPARE(recording->state(), Streamripper::kRunning);
        QVERIFY(!recording->hasEnded());
        recording->stopRip();
        // No process is running during the wait, so the end is immediate, unlike in stopRip(),
        // where it comes later.
        QVERIFY(recording->hasEnded());
    } else if (runs == 0) {
        QVERIFY(ended.wait(10000));
        QVERIFY2(runsSoFar() > 2, qPrintable(QString::number(runsSoFar())));
    } else {
        QTRY_COMPARE(runsSoFar(), runs);
        // 5 kB from the first run plus 3 kB from the second: the count carries over the restart.
        QTRY_COMPARE(recording->recordedBytes(), std::optional<qint64>(8 * 1024));
        QVERIFY(!recording->isReconnecting());
        QCOMPARE(recording->state(), Streamripper::kRunning);
        QVERIFY(!recording->hasEnded());
        recording->stopRip();
        QVERIFY(ended.wait());
    }
    // The restarts in between must not be announced as ends.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(runsSoFar() == 1, runs == 1);
    QCOMPARE(recording->hasFailed(), failed);
    QVERIFY(!recording->isReconnecting());
    QCOMPARE(recording->statusText().firstLine, firstLine);
    QCOMPARE(recording->statusText().secondLine, secondLine);
    // Rows that had recorded must have shown the stream name and the 5 kB while waiting. The row
    // that failed before recording must never have shown a reconnection.
    if (runs != 1 || firstRetryMs == 60000)
        QVERIFY2(whileReconnecting.contains(u"Fake FM (5 kB, Reconnecting\u2026)"_s),
                 qPrintable(whileReconnecting.join(u" | "_s)));
    else
        QVERIFY(whileReconnecting.isEmpty());
    // Every run had the same arguments, -t among them.
    QFile arguments(folder.filePath(u"arguments"_s));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()), u"icy://127.0.0.1:8000/x\n-d\n"_s + folder.path() + u"\n-t\n"_s);
}

void TestStreamripper::refusesToStart_data()
{
    QTest::addColumn<QString>("launcher"); // "", "plain" (not executable) or "ok"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no launcher") << QString() << u"icy://127.0.0.1:8000/"_s
                                 << u"The ripper program \"streamripper\" was not found."_s;
    // The expected reason is only the beginning of the message, as it ends in a colon with more
    // text after it; hence startsWith below.
    QTest::newRow("launcher not executable") << u"plain"_s << u"icy://127.0.0.1:8000/"_s
                                             << u"The ripper program could not be started: "_s;
    // The launcher is in working order in the address rows, so the refusal can only come from the
    // address.
    QTest::newRow("empty address") << u"ok"_s << QString() << u"This is not a stream address."_s;
    QTest::newRow("address read as an option")
        << u"ok"_s << u"-h"_s << u"This is not a stream address."_s;
    QTest::newRow("not a stream address")
        << u"ok"_s << u"ftp://127.0.0.1/"_s << u"This is not a stream address."_s;
}

void TestStreamripper::refusesToStart()
{
    QFETCH(QString, launcher);
    QFETCH(QString, address);
    QFETCH(QString, reason);

    if (!launcher.isNull())
        writeLauncher(u"exit 0"_s, launcher == u"ok"_s);
    QString error;
    auto recording = Streamripper::create(address, m_folder.path(), &error);
    QVERIFY(!recording);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QVERIFY(!QFile::exists(m_folder.filePath(u"arguments"_s)));
}

// Runs without a GUI but with a core application, whose event loop the process signals and the
// waits need. The moc output is included because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestStreamripper)
#include "tst_streamripper.moc"
