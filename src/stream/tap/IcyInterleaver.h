#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Puts ICY metadata into the audio for one listener: a block after every
// `interval` audio bytes, which announces the title when this listener has
// not had it yet (so one who joins late hears the current title in the
// first block) and is empty (one zero byte) otherwise. A null title, none
// known yet, is not announced. Pure; it keeps only its place between calls.
class IcyInterleaver
{
public:
    explicit IcyInterleaver(qint64 interval) : m_interval(interval), m_untilBlock(interval) {}

    // These audio bytes with the blocks due among them; `title` is the
    // station's title as these bytes go out.
    QByteArray interleave(QByteArrayView audio, const QString &title);

private:
    qint64 m_interval;
    qint64 m_untilBlock;
    std::optional<QString> m_announced;
};
