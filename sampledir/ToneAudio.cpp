/*
 * Loads the stream audio from the program's resources once, on first use, and ends the program if
 * it is missing or empty.
 */
#include "ToneAudio.h"

#include <QFile>

const ToneAudio &ToneAudio::instance()
{
    static const ToneAudio audio;
    return audio;
}

ToneAudio::ToneAudio() : m_bitrateKbps(TUNORA_TONE_BITRATE)
{
    QFile file(QStringLiteral(":/sampledir/tone.mp3"));
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        qFatal("The sample directory's stream audio is missing from the resources");
    m_bytes = file.readAll();
}
