#pragma once

#include <QString>

#include <optional>

// Reads what ffmpeg writes with "-progress": blocks of "key=value" lines,
// in chunks that may end anywhere. Keeps the size of the output file that
// the latest block reported ("total_size=", in bytes).
class FfmpegProgress
{
public:
    // Takes one chunk; true when it completed a line that changed the size.
    bool parse(const QString &chunk);
    std::optional<qint64> totalSize() const { return m_totalSize; }

private:
    bool take(QStringView line);

    QString m_partialLine;
    std::optional<qint64> m_totalSize;
};
