#include "RipperStatusParser.h"

namespace {

constexpr QLatin1StringView kStreamMarker("stream:");
constexpr QLatin1StringView kErrorStart("error -");
// "error -" and the first digit of the number tell an error line apart.
constexpr qsizetype kErrorLead = 8;
// The error line is kept only to read its message.
constexpr qsizetype kMaxErrorText = 4096;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

enum class LineKind { Other, Error, Undecided };

// Whether the line starting at p is an error line, as far as the text goes.
LineKind lineKindAt(QStringView text, qsizetype p)
{
    const QStringView rest = text.mid(p);
    if (rest.size() >= kErrorLead)
        return rest.startsWith(kErrorStart) && rest.at(kErrorLead - 1).isDigit() ? LineKind::Error
                                                                                 : LineKind::Other;
    return kErrorStart.startsWith(rest) ? LineKind::Undecided : LineKind::Other;
}

bool same(const QString &a, const QString &b)
{
    return a == b && a.isNull() == b.isNull();
}

} // namespace

bool RipperStatusParser::parse(const QString &chunk, RipperProgress &progress)
{
    if (sawError()) {
        if (m_errorText.size() < kMaxErrorText)
            m_errorText.append(chunk.left(kMaxErrorText - m_errorText.size()));
        return false;
    }

    // Look for the start of an error line, which may have begun in the
    // previous chunk (m_lineCarry holds that beginning).
    const QString text = m_lineCarry + chunk;
    const qsizetype carried = m_lineCarry.size();
    m_lineCarry.clear();
    qsizetype errorAt = -1;
    qsizetype lastLineStart = -1;
    for (qsizetype p = 0; p <= text.size(); ++p) {
        const bool lineStart = p == 0 ? m_atLineStart : isLineBreak(text.at(p - 1));
        if (!lineStart)
            continue;
        lastLineStart = p;
        if (lineKindAt(text, p) == LineKind::Error) {
            errorAt = p;
            break;
        }
    }

    QString statusText = chunk;
    if (errorAt >= 0) {
        m_errorText = text.mid(errorAt).left(kMaxErrorText);
        statusText = chunk.left(qMax<qsizetype>(0, errorAt - carried));
    } else if (lastLineStart >= 0 && lineKindAt(text, lastLineStart) == LineKind::Undecided) {
        m_lineCarry = text.mid(lastLineStart);
        m_atLineStart = true;
    } else {
        m_atLineStart = false;
    }

    const RipperProgress before = progress;
    parseProgress(statusText, progress);
    return !same(progress.streamName, before.streamName)
        || !same(progress.currentSong, before.currentSong) || !same(progress.size, before.size);
}

void RipperStatusParser::parseProgress(const QString &text, RipperProgress &progress)
{
    // The stream's name: after "stream:" up to the line end, blanks and all.
    const qsizetype marker = text.indexOf(kStreamMarker);
    if (marker >= 0) {
        const qsizetype from = marker + kStreamMarker.size();
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from);
        progress.streamName = text.mid(from, lineEnd < 0 ? -1 : lineEnd - from);
    }

    // A status line: "[status word] song [size]".
    const qsizetype wordEnd = text.indexOf(QLatin1Char(']'));
    if (wordEnd < 0)
        return;
    const QString afterWord = text.mid(wordEnd + 1);
    const qsizetype sizeStart = afterWord.indexOf(QLatin1Char('['));
    if (sizeStart < 0) {
        progress.currentSong = afterWord;
        return;
    }
    progress.currentSong = afterWord.left(sizeStart);
    const QString afterSong = afterWord.mid(sizeStart + 1);
    const qsizetype sizeEnd = afterSong.indexOf(QLatin1Char(']'));
    if (sizeEnd < 0)
        return;
    progress.size = afterSong.left(sizeEnd);
}

QString RipperStatusParser::errorMessage() const
{
    if (m_errorText.isNull())
        return QString();
    const qsizetype open = m_errorText.indexOf(QLatin1Char('['));
    if (open < 0) {
        const qsizetype lineEnd = m_errorText.indexOf(QLatin1Char('\n'));
        return m_errorText.left(lineEnd).simplified();
    }
    // The message may hold line feeds; it ends at the bracket closing its line.
    qsizetype close = m_errorText.indexOf(QLatin1StringView("]\n"), open + 1);
    if (close < 0)
        close = m_errorText.lastIndexOf(QLatin1Char(']'));
    if (close <= open)
        close = m_errorText.size();
    return m_errorText.mid(open + 1, close - open - 1).simplified();
}
