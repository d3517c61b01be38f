/*
 * Splits a stream body with a small state machine: audio, then a length byte, then text if the
 * length is not zero. State and counts last between calls, so the input may break off at any byte.
 */
#include "IcyDeframer.h"

#include <algorithm>

QList<IcyDeframer::Piece> IcyDeframer::feed(const QByteArray &bytes)
{
    QList<Piece> pieces;
    if (m_interval <= 0) {
        if (!bytes.isEmpty())
            pieces.append({false, bytes});
        return pieces;
    }
    const auto addAudio = [&pieces](QByteArrayView audio) {
        if (!pieces.isEmpty() && !pieces.last().metadata)
            pieces.last().bytes += audio;
        else
            pieces.append({false, audio.toByteArray()});
    };
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_state) {
        case State::Audio: {
            const qsizetype n = qsizetype(std::min<qint64>(m_untilBlock, bytes.size() - at));
            addAudio(QByteArrayView(bytes).sliced(at, n));
            at += n;
            m_untilBlock -= n;
            if (m_untilBlock == 0)
                m_state = State::Length;
            break;
        }
        case State::Length:
            // quint8 keeps lengths above 127 from turning negative; a byte of 3 announces 48 bytes
            // of text.
            m_textLeft = qsizetype(quint8(bytes.at(at++))) * 16;
            m_untilBlock = m_interval;
            m_state = m_textLeft > 0 ? State::Text : State::Audio;
            break;
        case State::Text: {
            const qsizetype n = std::min(m_textLeft, bytes.size() - at);
            // Text gathers across calls and goes out only when whole, while audio goes out at
            // once.
            m_text += QByteArrayView(bytes).sliced(at, n);
            at += n;
            m_textLeft -= n;
            if (m_textLeft == 0) {
                pieces.append({true, std::exchange(m_text, {})});
                m_state = State::Audio;
            }
            break;
        }
        }
    }
    return pieces;
}
