/*
 * Walks the bytes token by token, text up to the next '<' or markup up to the next '>', and passes
 * names and decoded text to the handler once a token is whole. The position, the open elements and
 * the root flag stay in the object between calls, so after NeedMore the next call goes on where
 * this one ended, provided the earlier bytes are still at the front. Events already delivered are
 * not taken back when the scan gives up: the caller has to drop what it built from them before
 * parsing again.
 */
#include "YpPlainScanner.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The declarations the directory has been seen to give, as tokens between
// '<' and '>'. Any other goes to the full parser.
constexpr std::string_view kDeclarations[] = {
    "?xml version=\"1.0\" encoding=\"UTF-8\"?",
    "?xml version=\"1.0\" encoding=\"utf-8\"?",
    "?xml version=\"1.0\"?",
};
// The longest character reference worth reading: "#x10FFFF".
constexpr size_t kMaxReference = 8;

// The carriage return is left out on purpose: inside a tag or outside the root it then fails
// onlyBlanks() and the file goes to the full parser.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length of the name at the start of `token`, or 0 when there is none
// (or it has letters beyond ASCII, left to the full parser).
size_t nameLength(std::string_view token)
{
    if (token.empty() || !isNameStart(token.front()))
        return 0;
    size_t n = 1;
    while (n < token.size() && isNameChar(token[n]))
        ++n;
    return n;
}

bool onlyBlanks(std::string_view text)
{
    for (const char c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

// The characters XML 1.0 allows. Surrogates, U+FFFE, U+FFFF and most control characters fail, and
// so does 0, which leaves 0 free to mean "none" in referenced().
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a character isXmlChar() accepts and does not check it again. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The character a reference names ("amp", "#39", "#x27"), or 0 when it is
// none the plain shape has.
char32_t referenced(std::string_view name)
{
    if (name == "amp")
        return '&';
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    if (name.size() < 2 || name.front() != '#')
        return 0;
    // Only a small x marks hexadecimal, as in XML; in "#X27" the X is taken for a digit and
    // refused.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Checked after each digit, so value is at most 0x10FFFF before the next multiplication
        // and cannot overflow. "#x27" goes 2, then 2 * 16 + 7 = 39, the apostrophe.
        if (value > 0x10FFFF)
            return 0;
    }
    return isXmlChar(value) ? value : 0;
}

} // namespace

YpPlainScanner::Result YpPlainScanner::scan(const QByteArray &bytes, Handler &handler)
{
    const std::string_view all(bytes.constData(), size_t(bytes.size()));
    if (m_position == 0) {
        // One or two bytes may be the start of a byte order mark cut by the chunk, so nothing is
        // decided yet. An empty input ends here too.
        if (all.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(all))
            return Result::NeedMore;
        if (all.starts_with(kByteOrderMark))
            m_position = qsizetype(kByteOrderMark.size());
    }
    // Worked out on each call, since m_position has moved on by then: 3 after a byte order mark,
    // otherwise 0. A declaration is accepted at this offset alone.
    const qsizetype documentStart = all.starts_with(kByteOrderMark) ? qsizetype(kByteOrderMark.size()) : 0;
    while (true) {
        const std::string_view rest = all.substr(size_t(m_position));
        if (rest.empty())
            return Result::NeedMore;
        // What the last call searched in vain is not searched again.
        const size_t searched = m_searched > m_position ? size_t(m_searched - m_position) : 0;
        if (rest.front() != '<') {
            const size_t lt = rest.find('<', searched);
            if (lt == std::string_view::npos) {
                // An offset into all the bytes, not into rest. With the position at 100 and 1000
                // bytes searched, the next call starts its search at 900 within rest; once the
                // position has passed it, it counts as 0.
                m_searched = bytes.size();
                return Result::NeedMore;
            }
            // Text is handled only when its closing '<' has arrived, so a reference or a "]]>" is
            // never seen in halves.
            if (!scanText(rest.data(), rest.data() + lt, handler))
                return Result::GaveUp;
            m_position += qsizetype(lt);
            if (handler.stopped())
                return Result::Stopped;
            continue;
        }
        // A '>' inside a quoted attribute value would cut the token short, but that does no harm:
        // a token with attributes is given up on below.
        const size_t gt = rest.find('>', std::max<size_t>(searched, 1));
        if (gt == std::string_view::npos) {
            m_searched = bytes.size();
            return Result::NeedMore;
        }
        std::string_view token = rest.substr(1, gt - 1);
        const qsizetype tokenStart = m_position;
        m_position += qsizetype(gt + 1);
        if (token.starts_with('?')) {
            // Only a declaration, and only first in the file.
            bool known = false;
            for (const std::string_view declaration : kDeclarations)
                known = known || token == declaration;
            if (!known || tokenStart != documentStart)
                return Result::GaveUp;
            continue;
        }
        const bool closing = token.starts_with('/');
        if (closing)
            token.remove_prefix(1);
        const size_t length = nameLength(token);
        if (length == 0)
            return Result::GaveUp;
        const std::string_view name = token.substr(0, length);
        std::string_view after = token.substr(length);
        // "genre/" and "genre /" both count as empty elements. A closing tag keeps its trailing
        // slash in after, which makes the blank check fail.
        const bool empty = !closing && after.ends_with('/');
        if (empty)
            after.remove_suffix(1);
        if (!onlyBlanks(after))
            return Result::GaveUp; // attributes, or not a tag at all
        if (closing) {
            // Open names are kept as offsets, not pointers, because the caller may hand over the
            // same bytes in another buffer on the next call.
            if (m_open.isEmpty()
                || all.substr(size_t(m_open.constLast().position), size_t(m_open.constLast().length)) != name)
                return Result::GaveUp;
            m_open.removeLast();
            handler.endElement();
        } else {
            // An empty element is never put on m_open, so m_rootSeen is what tells that an empty
            // root has already been and gone.
            if (m_open.isEmpty() && m_rootSeen)
                return Result::GaveUp; // a second root
            m_rootSeen = true;
            m_name.resize(0); // keeping the room
            // The name in the bytes is followed by '>' or a blank, while the handler expects a C
            // string; the QByteArray supplies the closing NUL.
            m_name.append(name.data(), qsizetype(name.size()));
            handler.startElement(m_name.constData());
            if (empty)
                handler.endElement();
            else
                m_open.append({qsizetype(name.data() - all.data()), qsizetype(name.size())});
        }
        if (handler.stopped())
            return Result::Stopped;
    }
}

// Checks and delivers one whole run of text, in a single call to the handler; false means the scan
// must give up. The pointer the handler gets leads into the input or into m_decoded, which the
// next run with a reference overwrites, so it has to copy what it keeps.
bool YpPlainScanner::scanText(const char *begin, const char *end, Handler &handler)
{
    const std::string_view text(begin, size_t(end - begin));
    // A full parser turns line ends into '\n' and refuses "]]>" in text.
    if (text.find('\r') != std::string_view::npos || text.find("]]>") != std::string_view::npos)
        return false;
    if (m_open.isEmpty())
        return onlyBlanks(text); // outside the root: nothing but blanks
    size_t amp = text.find('&');
    if (amp == std::string_view::npos) {
        handler.text(begin, int(text.size()));
        return true;
    }
    m_decoded.resize(0);
    size_t from = 0;
    while (amp != std::string_view::npos) {
        m_decoded.append(begin + from, qsizetype(amp - from));
        const size_t semicolon = text.find(';', amp);
        // A bare '&', or one whose ';' is too far off, is left to the full parser.
        if (semicolon == std::string_view::npos || semicolon - amp - 1 > kMaxReference)
            return false;
        const char32_t c = referenced(text.substr(amp + 1, semicolon - amp - 1));
        if (c == 0)
            return false;
        appendUtf8(m_decoded, c);
        from = semicolon + 1;
        // The search goes on behind the reference, so a decoded '&' is not read again: "&amp;lt;"
        // gives "&lt;", not "<".
        amp = text.find('&', from);
    }
    m_decoded.append(begin + from, qsizetype(text.size() - from));
    handler.text(m_decoded.constData(), int(m_decoded.size()));
    return true;
}
