#include "FfmpegProgress.h"

using namespace Qt::StringLiterals;

namespace {
// Progress lines are short; a longer run without a line end is not one of them.
constexpr qsizetype kLongestLine = 4096;
}

bool FfmpegProgress::parse(const QString &chunk)
{
    m_partialLine += chunk;
    bool changed = false;
    qsizetype start = 0;
    for (qsizetype end = m_partialLine.indexOf(u'\n'); end >= 0; end = m_partialLine.indexOf(u'\n', start)) {
        changed = take(QStringView(m_partialLine).mid(start, end - start)) || changed;
        start = end + 1;
    }
    m_partialLine.remove(0, start);
    if (m_partialLine.size() > kLongestLine)
        m_partialLine.clear();
    return changed;
}

bool FfmpegProgress::take(QStringView line)
{
    line = line.trimmed();
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return false;
    if (line.left(equals) != u"total_size"_s)
        return false;
    const QStringView value = line.mid(equals + 1);
    // "N/A" before anything has been written.
    bool ok = false;
    const qint64 size = value.toLongLong(&ok);
    if (!ok || size < 0 || size == m_totalSize)
        return false;
    m_totalSize = size;
    return true;
}
