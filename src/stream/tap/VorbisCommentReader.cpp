/*
 * Walks through a comment as a state machine: m_part says what the next byte belongs to, and
 * m_left how much of the vendor or field is still to come. feed() consumes bytes and calls
 * numberRead(), nameRead() or fieldRead() as each part is complete, and these choose the next
 * part. All progress is kept in members, so a chunk may end anywhere, even inside a length.
 */
#include "VorbisCommentReader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A value cut at kMaxValue may end inside a character: that one goes.
void dropCutCharacter(QByteArray &value)
{
    // Steps back over at most three continuation bytes to the lead byte, which tells the full
    // length. A value ending in E2 82 has two of three bytes, so both go; E2 82 AC is complete and
    // stays.
    qsizetype start = value.size();
    while (start > 0 && value.size() - start < 3 && (quint8(value.at(start - 1)) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const quint8 lead = quint8(value.at(start - 1));
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (value.size() - (start - 1) < length)
        value.truncate(start - 1);
}

QString cleanText(const QByteArray &value)
{
    QString text = QString::fromUtf8(value);
    // A value of nothing but control characters and spaces becomes empty, which nameRead() treats
    // as not found yet.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.trimmed();
}

} // namespace

void VorbisCommentReader::feed(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size() && m_part != Part::End) {
        switch (m_part) {
        case Part::VendorLength:
        case Part::Count:
        case Part::FieldLength:
            // Lowest byte first: 05 01 00 00 gives 5 + 256 = 261.
            m_number |= quint32(quint8(bytes.at(at++))) << (8 * m_numberBytes);
            if (++m_numberBytes == 4)
                numberRead(std::exchange(m_number, 0));
            break;
        case Part::Vendor: {
            const qsizetype n = std::min<qsizetype>(m_left, bytes.size() - at);
            at += n;
            m_left -= quint32(n);
            if (m_left == 0)
                m_part = Part::Count;
            break;
        }
        case Part::Name: {
            const QByteArrayView part = bytes.sliced(at, std::min<qsizetype>(m_left, bytes.size() - at));
            const qsizetype equals = part.indexOf('=');
            const QByteArrayView name = equals < 0 ? part : part.first(equals);
            // One byte past m_name counts, to tell a longer name.
            const qsizetype counted = std::min<qsizetype>(name.size(), qsizetype(sizeof m_name) + 1 - m_nameSize);
            for (qsizetype i = 0; i < counted; ++i, ++m_nameSize) {
                if (m_nameSize < int(sizeof m_name))
                    m_name[m_nameSize] = name.at(i);
            }
            // The "=" is consumed with the name but belongs to neither name nor value.
            const qsizetype taken = equals < 0 ? part.size() : equals + 1;
            at += taken;
            m_left -= quint32(taken);
            if (equals >= 0)
                nameRead();
            // "TITLE=" with nothing after it ends here, as no value byte will come to end it. A
            // field without "=" also ends here, still in Part::Name, so fieldRead() stores
            // nothing.
            if (m_left == 0)
                fieldRead();
            break;
        }
        case Part::Value: {
            const qsizetype n = std::min<qsizetype>(m_left, bytes.size() - at);
            if (m_field != Field::Other) {
                // With 1000 bytes held and 100 arriving, 24 are kept and the value is marked as
                // cut; all 100 still count against m_left.
                const qsizetype kept = std::min(n, kMaxValue - m_value.size());
                m_value.append(bytes.sliced(at, kept));
                m_valueCut = m_valueCut || kept < n;
            }
            at += n;
            m_left -= quint32(n);
            if (m_left == 0)
                fieldRead();
            break;
        }
        case Part::End:
            break;
        }
    }
}

void VorbisCommentReader::numberRead(quint32 number)
{
    m_numberBytes = 0;
    switch (m_part) {
    case Part::VendorLength:
        m_left = number;
        // Parts of no length are skipped, since feed() would need a further byte to leave them. A
        // count of 0 ends the comment at once, so fieldRead() never takes one from zero.
        m_part = number > 0 ? Part::Vendor : Part::Count;
        break;
    case Part::Count:
        m_fieldsLeft = number;
        m_part = number > 0 ? Part::FieldLength : Part::End;
        break;
    case Part::FieldLength:
        m_left = number;
        m_nameSize = 0;
        m_field = Field::Other;
        m_part = Part::Name;
        if (number == 0)
            fieldRead();
        break;
    default:
        break;
    }
}

void VorbisCommentReader::nameRead()
{
    const QLatin1StringView name(m_name, std::min<qsizetype>(m_nameSize, qsizetype(sizeof m_name)));
    // "ARTISTS" leaves "ARTIST" in m_name but a size of 7, so it is not taken for the artist.
    const bool whole = m_nameSize <= int(sizeof m_name);
    m_field = Field::Other;
    // Once a name has given text, later fields of that name are counted past as Other.
    if (whole && m_artist.isEmpty() && name.compare("artist"_L1, Qt::CaseInsensitive) == 0)
        m_field = Field::Artist;
    else if (whole && m_title.isEmpty() && name.compare("title"_L1, Qt::CaseInsensitive) == 0)
        m_field = Field::Title;
    m_value.clear();
    m_valueCut = false;
    m_part = Part::Value;
}

void VorbisCommentReader::fieldRead()
{
    if (m_part == Part::Value && m_field != Field::Other) {
        if (m_valueCut)
            dropCutCharacter(m_value);
        (m_field == Field::Artist ? m_artist : m_title) = cleanText(m_value);
    }
    m_value.clear();
    m_field = Field::Other;
    m_part = --m_fieldsLeft > 0 ? Part::FieldLength : Part::End;
}

std::optional<QString> VorbisCommentReader::title() const
{
    if (!m_artist.isEmpty() && !m_title.isEmpty())
        return m_artist + u" - "_s + m_title;
    if (!m_artist.isEmpty())
        return m_artist;
    if (!m_title.isEmpty())
        return m_title;
    return std::nullopt;
}
