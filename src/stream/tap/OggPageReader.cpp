#include "OggPageReader.h"

#include "OggCrc.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr QByteArrayView kCapture("OggS");
constexpr qsizetype kHeaderSize = 27;
constexpr qsizetype kChecksumAt = 22;

// Where in bytes, from `from` on, a page may start: the next capture
// pattern, or the start of its beginning cut off at the end; else the end.
qsizetype nextCapture(QByteArrayView bytes, qsizetype from)
{
    const qsizetype found = bytes.indexOf(kCapture, from);
    if (found >= 0)
        return found;
    for (qsizetype at = std::max(from, bytes.size() - (kCapture.size() - 1)); at < bytes.size(); ++at) {
        if (kCapture.startsWith(bytes.sliced(at)))
            return at;
    }
    return bytes.size();
}

} // namespace

OggPageReader::Result OggPageReader::feed(QByteArrayView bytes)
{
    Result result;
    // A slice at a time, so that what is held fits the buffer whatever the
    // caller's pieces.
    while (!bytes.isEmpty()) {
        const qsizetype n = std::min(bytes.size(), kSlice);
        feedSlice(bytes.first(n), result);
        bytes = bytes.sliced(n);
    }
    return result;
}

void OggPageReader::feedSlice(QByteArrayView bytes, Result &result)
{
    keepChecksums(bytes);
    if (m_heldSize + bytes.size() < m_needed) {
        hold(bytes);
        return;
    }
    // Bytes that come with nothing held are read where they are.
    const bool fresh = m_heldSize == 0;
    if (!fresh)
        hold(bytes);
    const QByteArrayView window = fresh ? bytes : QByteArrayView(m_buffer).sliced(m_heldStart, m_heldSize);

    const qsizetype decided = readPages(window, result);
    m_checksumAtHeld = checksumUpTo(window, m_heldOffset + decided);
    m_heldOffset += decided;
    if (fresh) {
        hold(window.sliced(decided));
    } else {
        m_heldStart += decided;
        m_heldSize -= decided;
    }
}

// Reads the pages at the start of window (the held bytes, or the new ones
// when none were held); returns how many bytes are decided on: passed on as
// pages or skipped. The rest waits for more.
qsizetype OggPageReader::readPages(QByteArrayView window, Result &result)
{
    qsizetype at = 0;
    m_needed = 0;
    while (at < window.size()) {
        const QByteArrayView rest = window.sliced(at);
        if (!rest.startsWith(kCapture)) {
            if (rest.size() < kCapture.size() && kCapture.startsWith(rest)) {
                // The next byte decides.
                m_needed = rest.size() + 1;
                break;
            }
            const qsizetype skip = nextCapture(rest, 1);
            result.skipped += skip;
            at += skip;
            continue;
        }
        if (rest.size() < kHeaderSize) {
            m_needed = kHeaderSize;
            break;
        }
        qsizetype size = 0;
        if (rest.at(4) == 0) { // version
            const int segments = quint8(rest.at(26));
            size = kHeaderSize + segments;
            if (rest.size() < size) {
                m_needed = size;
                break;
            }
            for (int i = 0; i < segments; ++i)
                size += quint8(rest.at(kHeaderSize + i));
            if (rest.size() < size) {
                m_needed = size;
                break;
            }
        }
        if (size > 0 && checksumHolds(window, at, size)) {
            const QByteArrayView page = rest.first(size);
            result.pages.append(page);
            if (std::optional<QString> title = m_titles.readPage(page))
                result.titles.append(*title);
            at += size;
        } else {
            // Not a page after all: look for one further on.
            ++result.skipped;
            ++at;
        }
    }
    return at;
}

void OggPageReader::hold(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_buffer.isEmpty())
        m_buffer = QByteArray(kBufferSize, Qt::Uninitialized);
    if (m_heldSize == 0) {
        m_heldStart = 0;
    } else if (m_heldStart + m_heldSize + bytes.size() > kBufferSize) {
        // To the front; at least a slice is free then, so this happens at
        // most once a slice.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_heldStart, size_t(m_heldSize));
        m_heldStart = 0;
    }
    std::memcpy(m_buffer.data() + m_heldStart + m_heldSize, bytes.data(), size_t(bytes.size()));
    m_heldSize += bytes.size();
}

// Running checksums of the new bytes: up to their end, and up to each
// multiple of kMarkSpacing among them.
void OggPageReader::keepChecksums(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype n = std::min<qsizetype>(bytes.size(), kMarkSpacing - m_end % kMarkSpacing);
        m_checksumAtEnd = OggCrc::update(m_checksumAtEnd, bytes.first(n));
        m_end += n;
        if (m_end % kMarkSpacing == 0)
            m_marks[size_t(m_end / kMarkSpacing) % kMarks] = m_checksumAtEnd;
        bytes = bytes.sliced(n);
    }
}

// The running checksum up to offset, within the window that starts at the
// first held byte.
quint32 OggPageReader::checksumUpTo(QByteArrayView window, qint64 offset) const
{
    const qint64 mark = offset / kMarkSpacing * kMarkSpacing;
    if (mark > m_heldOffset) {
        const quint32 atMark = m_marks[size_t(mark / kMarkSpacing) % kMarks];
        return OggCrc::update(atMark, window.sliced(mark - m_heldOffset, offset - mark));
    }
    return OggCrc::update(m_checksumAtHeld, window.first(offset - m_heldOffset));
}

// The page's checksum, its own field taken as zero, equals that field. The
// checksum of the page as it stands comes from the running ones at its ends;
// the field's own bytes are then taken out of it.
bool OggPageReader::checksumHolds(QByteArrayView window, qsizetype start, qsizetype size) const
{
    const qint64 offset = m_heldOffset + start;
    const quint32 field = OggCrc::update(0, window.sliced(start + kChecksumAt, 4));
    const quint32 beforeField = OggCrc::shifted(checksumUpTo(window, offset), kChecksumAt + 4);
    const quint32 sum = checksumUpTo(window, offset + size)
        ^ OggCrc::shifted(beforeField ^ field, quint64(size - kChecksumAt - 4));
    quint32 stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = (stored << 8) | quint8(window.at(start + kChecksumAt + i));
    return sum == stored;
}

void OggPageReader::dropPending()
{
    m_heldStart = 0;
    m_heldSize = 0;
    m_needed = 0;
    m_heldOffset = 0;
    m_end = 0;
    m_checksumAtHeld = 0;
    m_checksumAtEnd = 0;
    m_titles.reset();
}
