#include "IcyMetadata.h"

#include "Windows1252.h"

#include <QStringDecoder>

namespace {

constexpr QByteArrayView kFieldEnd = "';";
constexpr QByteArrayView kValueStart = "='";

bool isKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a further field ("Key='") or nothing but blanks follows at `at`.
bool fieldOrEndAt(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isBlank(text.at(at)))
        ++at;
    if (at == text.size())
        return true;
    const qsizetype keyStart = at;
    while (at < text.size() && isKeyCharacter(text.at(at)))
        ++at;
    return at > keyStart && text.sliced(at).startsWith(kValueStart);
}

// Where the value that starts at `from` ends: the first "';" that closes
// the field (a further field or the end follows), else the first "';"
// at all, else -1 (the value runs to the end of the text).
qsizetype valueEnd(QByteArrayView text, qsizetype from)
{
    const qsizetype first = text.indexOf(kFieldEnd, from);
    for (qsizetype end = first; end >= 0; end = text.indexOf(kFieldEnd, end + 1)) {
        if (fieldOrEndAt(text, end + kFieldEnd.size()))
            return end;
    }
    return first;
}

} // namespace

std::optional<QString> IcyMetadata::streamTitle(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype keyEnd = text.indexOf(kValueStart, at);
        if (keyEnd < 0)
            return std::nullopt;
        // The key is the run of key characters just before "='"; anything
        // before it (blanks, a stray ";") is no field of its own.
        qsizetype keyStart = keyEnd;
        while (keyStart > at && isKeyCharacter(text.at(keyStart - 1)))
            --keyStart;
        const QByteArrayView key = text.sliced(keyStart, keyEnd - keyStart);
        const qsizetype valueStart = keyEnd + kValueStart.size();
        const qsizetype end = valueEnd(text, valueStart);
        QByteArrayView value = end >= 0 ? text.sliced(valueStart, end - valueStart) : text.sliced(valueStart);
        if (end < 0 && value.endsWith('\''))
            value.chop(1); // cut right after the closing quote
        if (key.compare("StreamTitle", Qt::CaseInsensitive) == 0)
            return decodeText(value);
        if (end < 0)
            break;
        at = end + kFieldEnd.size();
    }
    return std::nullopt;
}

QString IcyMetadata::decodeText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Windows1252::decode(bytes);
    // C0, DEL and C1 controls: no title, file name or header should hold them.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.trimmed();
}

QByteArray IcyMetadata::block(const QString &title)
{
    static constexpr QByteArrayView kStart = "StreamTitle='";
    QByteArray bytes = title.toUtf8();
    const qsizetype room = kMaxText - kStart.size() - kFieldEnd.size();
    if (bytes.size() > room) {
        qsizetype cut = room;
        // Back to the first byte of a character (continuation bytes are 10xxxxxx).
        while (cut > 0 && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    QByteArray text = kStart.toByteArray() + bytes + kFieldEnd.toByteArray();
    const qsizetype units = (text.size() + 15) / 16;
    text.append(units * 16 - text.size(), '\0');
    return char(units) + text;
}
