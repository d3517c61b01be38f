#include "YpByteFilter.h"

#include <array>
#include <cstring>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Bytes usable on their own: printable ASCII, tab and line ends. Nearly
// all of the file, so checked by table before anything else.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[size_t(c)] = true;
    plain['\t'] = plain['\n'] = plain['\r'] = true;
    return plain;
}();

// Whether all eight bytes at p are printable ASCII (0x20..0x7F).
bool isPrintableAscii(const uchar *p)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    // A high bit set, or a byte below 0x20 (the subtraction borrows into it).
    return ((word | ((word - 0x20 * kOnes) & ~word)) & kHighBits) == 0;
}

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence (or usable ASCII byte) at p,
// 0 when it is not one, -1 when it may be one but the bytes end first.
int sequenceLength(const uchar *p, qsizetype available)
{
    const uchar c = p[0];
    if (c < 0x80)
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    int length = 0;
    uchar low = 0x80, high = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= available)
            return -1;
        if (i == 1 ? p[1] < low || p[1] > high : !isContinuation(p[i]))
            return 0;
    }
    // U+FFFE and U+FFFF are not XML characters.
    if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
        return 0;
    return length;
}

} // namespace

QByteArrayView YpByteFilter::filter(QByteArrayView bytes)
{
    if (m_overlong)
        return {};
    if (m_pending.isEmpty())
        return checkRun(clean(bytes, false));
    m_pending.append(bytes.data(), bytes.size());
    const QByteArray joined = std::exchange(m_pending, {});
    const QByteArrayView out = clean(joined, false);
    // clean() copies whenever it keeps bytes back or changes any, so a view
    // of the joined bytes would not outlive them: copy the plain case too.
    if (out.data() == joined.data()) {
        m_buffer = joined.left(out.size());
        return checkRun(m_buffer);
    }
    return checkRun(out);
}

QByteArrayView YpByteFilter::finish()
{
    if (m_overlong || m_pending.isEmpty())
        return {};
    m_pending.clear();
    m_buffer = kReplacement;
    return checkRun(m_buffer);
}

QByteArrayView YpByteFilter::clean(QByteArrayView bytes, bool atEnd)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    int length = 0;
    // The common case: everything usable, given out as it came. Eight
    // bytes of printable ASCII at a time first; a word with anything else
    // (line ends too) is looked at byte by byte.
    while (i < n) {
        if (n - i >= 8 && isPrintableAscii(p + i)) {
            i += 8;
        } else if (kPlain[p[i]]) {
            ++i;
        } else if ((length = sequenceLength(p + i, n - i)) > 0) {
            i += length;
        } else {
            break;
        }
    }
    if (i == n)
        return bytes;
    if (length < 0 && !atEnd) {
        // Only a sequence cut at the end: keep it back, no copy needed
        // unless the input is itself the joined buffer (see filter()).
        m_pending = QByteArray(bytes.data() + i, n - i);
        return bytes.first(i);
    }
    m_buffer.resize(0);
    m_buffer.reserve(n + 16);
    m_buffer.append(bytes.data(), i);
    while (i < n) {
        length = kPlain[p[i]] ? 1 : sequenceLength(p + i, n - i);
        if (length > 0) {
            m_buffer.append(bytes.data() + i, length);
            i += length;
        } else if (length < 0 && !atEnd) {
            m_pending = QByteArray(bytes.data() + i, n - i);
            break;
        } else {
            // A control byte is dropped; a malformed byte is replaced.
            if (p[i] >= 0x80)
                m_buffer.append(kReplacement, 3);
            ++i;
        }
    }
    return m_buffer;
}

QByteArrayView YpByteFilter::checkRun(QByteArrayView out)
{
    // Each step looks for the last '>' among the bytes that may still pass
    // without one, and goes on after it: a few steps per chunk.
    qsizetype start = 0;
    while (true) {
        const qsizetype allowed = m_maxRun - m_run; // bytes from start that may pass without a '>'
        const qsizetype rest = out.size() - start;
        const qsizetype window = qMin(rest, allowed + 1);
        const char *last = window > 0
            ? static_cast<const char *>(memrchr(out.data() + start, '>', size_t(window)))
            : nullptr;
        if (rest <= allowed) {
            m_run = last ? out.size() - (last - out.data()) - 1 : m_run + rest;
            return out;
        }
        if (!last) {
            m_overlong = true;
            return out.first(start + allowed);
        }
        m_run = 0;
        start = last - out.data() + 1;
    }
}
