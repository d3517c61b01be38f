/*
 * Splits XML or HTML-like text into tokens, one for each call of next(), and copes with broken
 * markup instead of rejecting it. next() clears the previous token's name, text and attributes,
 * looks at what stands at m_pos and moves m_pos past it; readTag() does this for tags. Comments
 * and processing instructions are skipped. Whatever lacks its closing mark runs to the end of the
 * input. Text and attribute values pass through decodeEntities(), CDATA does not.
 */
#include "MarkupScanner.h"

using namespace Qt::StringLiterals;

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Used for tag names and attribute keys alike, which is why "=" is among the ends.
bool endsName(QChar c)
{
    return c.isSpace() || c == u'>' || c == u'/' || c == u'=';
}

// Lower case, without a namespace prefix ("xspf:Track" is "track").
QString localName(QStringView name)
{
    // Without a colon lastIndexOf() gives -1, so mid() starts at 0 and keeps the whole name.
    const qsizetype colon = name.lastIndexOf(u':');
    return name.mid(colon + 1).toString().toLower();
}

// The code point of "&#N;" or "&#xN;" (without "&#" and ";"), or 0.
char32_t numericReference(QStringView digits)
{
    bool ok = false;
    uint value = 0;
    if (digits.startsWith(u'x') || digits.startsWith(u'X'))
        value = digits.mid(1).toUInt(&ok, 16);
    else
        value = digits.toUInt(&ok, 10);
    // Surrogate halves and values above 0x10FFFF are no characters of their own; 0 tells the
    // caller to leave the reference as it was written.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return char32_t(value);
}

} // namespace

// One pass only, so decoded text is not decoded again: "&amp;lt;" becomes "&lt;", not "<".
QString MarkupScanner::decodeEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, amp - at);
        // Names and numbers are short; a lone "&" stays as it is.
        const qsizetype semi = text.mid(amp, 12).indexOf(u';');
        // semi counts from the "&". In "A&amp;B" amp is 1 and semi is 4, so the name is the 3
        // characters from 2, and reading goes on at 6 with "B". An empty "&;" is no reference.
        const QStringView entity = semi > 1 ? text.mid(amp + 1, semi - 1) : QStringView();
        QString replacement;
        if (entity == u"amp")
            replacement = u"&"_s;
        else if (entity == u"lt")
            replacement = u"<"_s;
        else if (entity == u"gt")
            replacement = u">"_s;
        else if (entity == u"quot")
            replacement = u"\""_s;
        else if (entity == u"apos")
            replacement = u"'"_s;
        else if (entity.startsWith(u'#')) {
            const char32_t code = numericReference(entity.mid(1));
            if (code != 0)
                replacement = QString::fromUcs4(&code, 1);
        }
        // Still null means an unknown name or a bad number: only the "&" is copied, and the
        // characters after it are read as ordinary text.
        if (replacement.isNull()) {
            out += u'&';
            at = amp + 1;
        } else {
            out += replacement;
            at = amp + semi + 1;
        }
    }
    return out;
}

// The first of several equal keys wins. A missing attribute and one written without a value both
// give an empty string.
QString MarkupScanner::attribute(QStringView name) const
{
    for (const auto &[key, value] : m_attributes) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

qsizetype MarkupScanner::skipSpace(qsizetype at) const
{
    while (at < m_markup.size() && m_markup.at(at).isSpace())
        ++at;
    return at;
}

MarkupScanner::Token MarkupScanner::next()
{
    m_name.clear();
    m_text.clear();
    m_attributes.clear();
    m_selfClosing = false;
    const qsizetype n = m_markup.size();
    for (;;) {
        if (m_pos >= n)
            return Token::End;
        const QStringView rest = m_markup.mid(m_pos);
        // The longer openings have to be tested before the plain "<!" further down, which would
        // otherwise take comments and CDATA for declarations.
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = rest.indexOf(u"-->", 4);
            // end counts from m_pos: "<!--a-->" at 10 has its "-->" at 5, so scanning goes on at
            // 18.
            m_pos = end < 0 ? n : m_pos + end + 3;
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = rest.indexOf(u"]]>", 9);
            // A length of -1 makes mid() take everything that is left.
            m_text = rest.mid(9, end < 0 ? -1 : end - 9).toString();
            m_pos = end < 0 ? n : m_pos + end + 3;
            return Token::Text;
        }
        if (rest.startsWith(u"<?")) {
            const qsizetype end = rest.indexOf(u"?>", 2);
            m_pos = end < 0 ? n : m_pos + end + 2;
            continue;
        }
        if (rest.startsWith(u"<!")) {
            const qsizetype end = rest.indexOf(u'>', 2);
            m_text = rest.mid(2, end < 0 ? -1 : end - 2).trimmed().toString();
            m_pos = end < 0 ? n : m_pos + end + 1;
            return Token::Declaration;
        }
        // A letter or "_" must follow, so "</>" and "<3" fall through and are read as text.
        if (rest.size() > 2 && rest.startsWith(u"</") && isNameStart(rest.at(2))) {
            readTag(m_pos + 2, true);
            return Token::EndTag;
        }
        if (rest.size() > 1 && rest.startsWith(u'<') && isNameStart(rest.at(1))) {
            readTag(m_pos + 1, false);
            return Token::StartTag;
        }
        // Text up to the next "<" (a "<" that opens no tag is text too).
        const qsizetype end = rest.indexOf(u'<', 1);
        // The search for the next "<" starts at 1, so at least one character is consumed even when
        // the text itself begins with "<". "a < b" therefore arrives as two text tokens, "a " and
        // "< b".
        m_text = decodeEntities(rest.mid(0, end < 0 ? -1 : end));
        m_pos = end < 0 ? n : m_pos + end;
        return Token::Text;
    }
}

void MarkupScanner::readTag(qsizetype nameStart, bool closing)
{
    const qsizetype n = m_markup.size();
    qsizetype i = nameStart;
    while (i < n && !endsName(m_markup.at(i)))
        ++i;
    m_name = localName(m_markup.mid(nameStart, i - nameStart));
    if (closing) {
        // Anything between the name of an end tag and its ">" is ignored.
        const qsizetype end = m_markup.indexOf(u'>', i);
        m_pos = end < 0 ? n : end + 1;
        return;
    }
    for (;;) {
        i = skipSpace(i);
        if (i >= n)
            break;
        const QChar c = m_markup.at(i);
        if (c == u'>') {
            ++i;
            break;
        }
        if (c == u'/') {
            if (i + 1 < n && m_markup.at(i + 1) == u'>') {
                m_selfClosing = true;
                i += 2;
                break;
            }
            // A "/" that does not close the tag is stepped over, as in "<a / b>".
            ++i;
            continue;
        }
        const qsizetype keyStart = i;
        while (i < n && !endsName(m_markup.at(i)))
            ++i;
        // Space, ">" and "/" were dealt with above, so only "=" can stop the key at once; without
        // the step forward the loop would never end.
        if (i == keyStart) {
            ++i; // a stray "="
            continue;
        }
        // Unlike tag names, keys keep their namespace prefix: "xlink:HREF" is stored as
        // "xlink:href".
        const QString key = m_markup.mid(keyStart, i - keyStart).toString().toLower();
        QString value;
        i = skipSpace(i);
        if (i < n && m_markup.at(i) == u'=') {
            i = skipSpace(i + 1);
            if (i < n && (m_markup.at(i) == u'"' || m_markup.at(i) == u'\'')) {
                // Only the same kind of quote closes the value, so it may hold ">" or the other
                // quote.
                const qsizetype close = m_markup.indexOf(m_markup.at(i), i + 1);
                const qsizetype end = close < 0 ? n : close;
                value = decodeEntities(m_markup.mid(i + 1, end - i - 1));
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value runs to a space or ">", so a "/" belongs to it: "href=a/b>"
                // gives "a/b".
                while (i < n && !m_markup.at(i).isSpace() && m_markup.at(i) != u'>')
                    ++i;
                value = decodeEntities(m_markup.mid(valueStart, i - valueStart));
            }
        }
        m_attributes.append({key, value});
    }
    // i is now past the ">" or at the end of the input, where the next call of next() goes on.
    m_pos = i;
}
