/*
 * Sends looped MP3 audio at its playing speed and, if asked, puts ICY title blocks between the
 * audio bytes. LiveStream supplies the time that is due and says whether more may be written;
 * pump() turns that into bytes and catches up. m_audioSent counts audio without the blocks, and
 * the place in the loop, the place of the next block and the title all follow from it.
 */
#include "IcyStream.h"

#include "ToneAudio.h"

#include <algorithm>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves one unused.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// One byte for each UTF-16 unit: U+2019 stands at index 18 and becomes 0x92. What the code page
// lacks becomes "?", so a character outside the basic plane gives two.
QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char byte = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            byte = char(u);
        } else {
            for (int i = 0; i < 32; ++i) {
                if (windows1252High[i] == u)
                    byte = char(0x80 + i);
            }
        }
        bytes.append(byte);
    }
    return bytes;
}

} // namespace

bool IcyStream::isKnownInterval(int interval)
{
    return interval == 8192 || interval == 16000 || interval == 32768 || interval == 65536;
}

int IcyStream::burstMsFor(int interval, int bytesPerSecond)
{
    // The time one interval of audio takes, plus 250 ms, so that the opening burst reaches the
    // first title block: 65536 bytes at 16000 a second need 4096 + 250 = 4346 ms.
    const qint64 ms = qint64(interval) * 1000 / std::max(1, bytesPerSecond) + 250;
    return int(std::max<qint64>(qint64(burstSeconds) * 1000, ms));
}

IcyStream::IcyStream(QTcpSocket *socket, const Options &options, ServerState &state, QObject *parent)
    : LiveStream(socket,
                 {options.durationS, options.stallS,
                  options.metadata ? burstMsFor(options.metaInterval, ToneAudio::instance().bytesPerSecond())
                                   : burstSeconds * 1000},
                 state, parent),
      m_options(options)
{
    // One empty title keeps the index in pump() valid. The options must be in order before begin()
    // starts the stream.
    if (m_options.titles.isEmpty())
        m_options.titles.append(QString());
    m_options.titleIntervalS = std::max(1, m_options.titleIntervalS);
    begin();
}

QByteArray IcyStream::metadataBlock(const QString &title, SampleDirectoryServer::TitleEncoding encoding)
{
    const QByteArray bytes = encoding == SampleDirectoryServer::TitleEncoding::Windows1252 ? toWindows1252(title)
                                                                                           : title.toUtf8();
    QByteArray text = "StreamTitle='" + bytes + "';";
    // The leading byte counts units of 16 bytes. A title of 5 bytes makes 20 bytes of text, so 2
    // units with 12 zero bytes of padding. Text beyond 255 units, 4080 bytes, is cut, closing
    // quote included.
    const qsizetype units = std::min<qsizetype>(255, (text.size() + 15) / 16);
    text.truncate(units * 16);
    text.append(QByteArray(units * 16 - text.size(), '\0'));
    return char(units) + text;
}

int IcyStream::titleIndexAt(qint64 blockEnd, int bytesPerSecond, int titleIntervalS, int titleCount, int interval)
{
    // The title of the audio just before the block: the block that ends the
    // first second of audio still announces the first title.
    const qint64 audioStart = std::max<qint64>(0, blockEnd - interval);
    // With 16000 bytes a second, 10 seconds per title and an interval of 16000, the block at
    // 160000 looks back to 144000 and has title 0; the one at 176000 has title 1.
    const qint64 perTitle = qint64(bytesPerSecond) * std::max(1, titleIntervalS);
    return int((audioStart / perTitle) % std::max(1, titleCount));
}

void IcyStream::pump()
{
    const ToneAudio &audio = ToneAudio::instance();
    const QByteArray &data = audio.bytes();
    const qint64 rate = audio.bytesPerSecond();
    const qint64 due = dueMs() * rate / 1000;
    while (m_audioSent < due && mayWrite()) {
        const qint64 offset = m_audioSent % data.size();
        // A chunk stops at the end of the loop and, with metadata, exactly where a block is due:
        // after 12288 bytes of a 16000 interval at most 3712 follow. The client finds blocks by
        // counting bytes, so one byte too many would make it take audio for a title.
        qint64 chunk = std::min<qint64>({due - m_audioSent, 4096, data.size() - offset});
        const int interval = m_options.metaInterval;
        if (m_options.metadata)
            chunk = std::min<qint64>(chunk, interval - m_audioSent % interval);
        write(data.mid(offset, chunk));
        m_audioSent += chunk;
        if (m_options.metadata && m_audioSent % interval == 0) {
            const int index = titleIndexAt(m_audioSent, int(rate), m_options.titleIntervalS,
                                           int(m_options.titles.size()), interval);
            write(metadataBlock(m_options.titles.at(index), m_options.titleEncoding));
        }
    }
}
