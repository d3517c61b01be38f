#include "YpFields.h"

#include "HtmlText.h"

namespace {

// Bit rates past this are nonsense even in bit/s.
constexpr int kMaxBitrateDigits = 9;

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isGenreSeparator(QChar c)
{
    return c == u',' || c == u'/' || c.isSpace();
}

// Whether the text needs any work beyond what the XML reader did: the
// common case, which then costs no copy.
bool isClean(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    bool blank = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || isControl(u) || (u > 0x7f && c.isSpace()))
            return false;
        const bool space = u == u' ';
        if (space && blank)
            return false;
        blank = space;
    }
    return true;
}

// The same test on UTF-8 bytes, for plain ASCII only: any other byte says
// no, and the text is looked at as characters.
bool isCleanAscii(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    if (bytes.front() == ' ' || bytes.back() == ' ')
        return false;
    char previous = 0;
    for (const char c : bytes) {
        if (c < 0x20 || c >= 0x7f || c == '&' || (c == ' ' && previous == ' '))
            return false;
        previous = c;
    }
    return true;
}

} // namespace

QString YpFields::cleanText(QByteArrayView utf8)
{
    if (isCleanAscii(utf8))
        return QString::fromLatin1(utf8);
    return cleanText(QString::fromUtf8(utf8));
}

QString YpFields::cleanText(const QString &text)
{
    if (isClean(text))
        return text;
    // The directory escaped some texts twice ("&amp;amp;"): what XML
    // decoding leaves of them is decoded once more.
    const QString decoded = text.contains(u'&') ? HtmlText::decodeEntities(text) : text;
    QString out;
    out.reserve(decoded.size());
    bool blank = false;
    for (const QChar c : decoded) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (isControl(c.unicode()))
            continue;
        if (blank)
            out.append(u' ');
        blank = false;
        out.append(c);
    }
    return out;
}

namespace {

int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    return uchar(c);
}

template<typename View>
int leadingBitrate(View text)
{
    qsizetype digits = 0;
    while (digits < text.size() && code(text.at(digits)) >= '0' && code(text.at(digits)) <= '9')
        ++digits;
    if (digits == 0 || digits > kMaxBitrateDigits)
        return 0;
    int value = 0;
    for (qsizetype i = 0; i < digits; ++i)
        value = value * 10 + (code(text.at(i)) - '0');
    return value >= 1000 ? value / 1000 : value;
}

} // namespace

int YpFields::bitrate(QStringView text)
{
    return leadingBitrate(text.trimmed());
}

int YpFields::bitrate(QByteArrayView utf8)
{
    // Plain ASCII needs no cleaning to be read; anything else is read as
    // the text it shows.
    return isCleanAscii(utf8) ? leadingBitrate(utf8) : bitrate(cleanText(QString::fromUtf8(utf8)));
}

QStringList YpFields::genreWords(QStringView text)
{
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isGenreSeparator(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isGenreSeparator(text.at(i)))
            ++i;
        if (i > start) {
            const QString word = text.mid(start, i - start).toString().toLower();
            if (!words.contains(word))
                words.append(word);
        }
    }
    return words;
}

bool YpFields::isListenUrl(QStringView text)
{
    const auto hasScheme = [text](QLatin1StringView scheme) {
        return text.size() > scheme.size() && text.startsWith(scheme, Qt::CaseInsensitive);
    };
    return hasScheme(QLatin1StringView("http://")) || hasScheme(QLatin1StringView("https://"));
}
