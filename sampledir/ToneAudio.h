#pragma once

#include <QByteArray>

// The project's own stream audio: a short melody of sine tones, made at
// build time and encoded as constant-bit-rate MP3 without tags, so it can
// be looped frame for frame.
class ToneAudio
{
public:
    static const ToneAudio &instance();

    const QByteArray &bytes() const { return m_bytes; }
    int bitrateKbps() const { return m_bitrateKbps; }
    int bytesPerSecond() const { return m_bitrateKbps * 1000 / 8; }

private:
    ToneAudio();

    QByteArray m_bytes;
    int m_bitrateKbps;
};
