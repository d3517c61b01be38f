/*
 * Turns a station's entries into the bytes of a playlist answer. normalText writes the well-formed
 * PLS text, and render returns that text, reworks it, or builds a cut-off, oversized or foreign
 * body in its place. Nothing is kept between calls, so the same entries and shape give the same
 * bytes.
 */
#include "PlaylistFile.h"

using namespace Qt::StringLiterals;

namespace {

using Shape = SampleDirectoryServer::PlaylistShape;

QByteArray normalText(const QList<PlaylistFile::Entry> &entries)
{
    QString text = u"[playlist]\nnumberofentries="_s + QString::number(entries.size()) + u'\n';
    for (int i = 0; i < entries.size(); ++i) {
        // PLS keys count from 1 and the list from 0, so entry 0 becomes File1, Title1 and Length1.
        const QString n = QString::number(i + 1);
        text += u"File"_s + n + u'=' + entries.at(i).url + u'\n';
        text += u"Title"_s + n + u'=' + entries.at(i).title + u'\n';
        // A length of -1 is how PLS marks a stream without a known end.
        text += u"Length"_s + n + u"=-1\n"_s;
    }
    text += u"Version=2\n"_s;
    return text.toUtf8();
}

// The same bytes every time, so tests can repeat a run exactly.
QByteArray fixedNoise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The shifts and XORs below would turn a zero state into zero for ever, so the seed must not
    // be 0.
    quint32 x = 0x2545F491u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xff);
    }
    return bytes;
}

} // namespace

QByteArray PlaylistFile::render(const QList<Entry> &entries, Shape shape)
{
    // first() must not be called on an empty list; without entries the shapes below carry an empty
    // address.
    const QString firstUrl = entries.isEmpty() ? QString() : entries.first().url;
    switch (shape) {
    case Shape::Normal:
        return normalText(entries);
    case Shape::NoLineFeed:
        return (u"[playlist] numberofentries=1 File1="_s + firstUrl).toUtf8();
    case Shape::TwoLines:
        return "[playlist]\nnumberofentries=1";
    case Shape::ThreeLines:
        return (u"[playlist]\nnumberofentries=1\nFile1="_s + firstUrl).toUtf8();
    case Shape::FourLines:
        return (u"[playlist]\nnumberofentries=1\nFile1="_s + firstUrl + u"\nTitle1=x"_s).toUtf8();
    case Shape::Crlf:
        return normalText(entries).replace("\n", "\r\n");
    case Shape::HtmlError:
        return "<html>\n<head><title>Service unavailable</title></head>\n<body>\n"
               "<h1>Too many listeners</h1>\n<p>The server is full; try again later.</p>\n"
               "<p>status=full</p>\n</body>\n</html>\n";
    case Shape::ManyEntries: {
        QList<Entry> many;
        many.reserve(10000);
        // Addresses run from ?relay=1 to ?relay=10000. value(0) gives a blank title for an empty
        // list, where at(0) would be out of range.
        for (int i = 0; i < 10000; ++i)
            many.append(Entry{firstUrl + u"?relay="_s + QString::number(i + 1), entries.value(0).title});
        return normalText(many);
    }
    case Shape::HugeOneLine:
        // "File1=" takes 6 bytes, so the body is exactly 10 MiB, without a single line feed.
        return QByteArray("File1=") + QByteArray(10 * 1024 * 1024 - 6, 'x');
    case Shape::Binary:
        return fixedNoise(64 * 1024);
    }
    return normalText(entries);
}
