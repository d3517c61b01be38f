/*
 * Copies audio through and puts in a metadata block whenever the countdown reaches zero, carrying
 * the count over to the next call.
 */
#include "IcyInterleaver.h"

#include "IcyMetadata.h"

#include <algorithm>

QByteArray IcyInterleaver::interleave(QByteArrayView audio, const QString &title)
{
    if (m_interval <= 0)
        return audio.toByteArray();
    QByteArray out;
    out.reserve(audio.size() + 1 + audio.size() / std::max<qint64>(1, m_interval));
    qsizetype at = 0;
    while (at < audio.size()) {
        const qsizetype n = qsizetype(std::min<qint64>(m_untilBlock, audio.size() - at));
        out += audio.sliced(at, n);
        at += n;
        m_untilBlock -= n;
        if (m_untilBlock > 0)
            break;
        m_untilBlock = m_interval;
        // While unset, m_announced differs from every title, so the first known one is sent.
        if (!title.isNull() && m_announced != title) {
            out += IcyMetadata::block(title);
            m_announced = title;
        } else {
            out += '\0';
        }
    }
    return out;
}
