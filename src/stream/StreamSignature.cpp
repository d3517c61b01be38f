#include "StreamSignature.h"

#include "PlaylistReader.h"

#include <QByteArray>

#include <algorithm>

namespace StreamSignature {

bool isOggType(QByteArrayView contentType)
{
    const QByteArray type = contentType.toByteArray().split(';').constFirst().trimmed().toLower();
    return type == "application/ogg" || type == "audio/ogg" || type == "audio/opus" || type == "video/ogg"
        || type == "audio/x-ogg" || type == "application/x-ogg" || type == "audio/vorbis" || type == "audio/flac+ogg";
}

bool startsLikeOgg(QByteArrayView bytes)
{
    return bytes.startsWith("OggS");
}

std::optional<OggCodec> oggCodec(QByteArrayView bytes)
{
    // A page: "OggS", version, flags, granule, serial, sequence, checksum
    // (27 bytes with the segment count), the segment sizes, the body.
    constexpr qsizetype kHeaderBytes = 27;
    if (!QByteArrayView("OggS").startsWith(bytes.first(std::min<qsizetype>(bytes.size(), 4))))
        return OggCodec::Unknown;
    if (bytes.size() < kHeaderBytes)
        return std::nullopt;
    const int segments = static_cast<unsigned char>(bytes.at(26));
    const qsizetype bodyStart = kHeaderBytes + segments;
    if (bytes.size() < bodyStart)
        return std::nullopt;
    // The first packet's length: its segments up to the first shorter than 255.
    qsizetype packet = 0;
    for (int i = 0; i < segments; ++i) {
        const int size = static_cast<unsigned char>(bytes.at(kHeaderBytes + i));
        packet += size;
        if (size < 255)
            break;
    }
    const QByteArrayView body = bytes.sliced(bodyStart);
    static constexpr struct
    {
        QByteArrayView magic;
        OggCodec codec;
    } kMagics[] = {{"OpusHead", OggCodec::Opus}, {"\x01vorbis", OggCodec::Vorbis}, {"\x7f" "FLAC", OggCodec::Flac}};
    for (const auto &[magic, codec] : kMagics) {
        if (packet < magic.size())
            continue;
        if (body.size() < magic.size())
            return std::nullopt;
        if (body.startsWith(magic))
            return codec;
    }
    return OggCodec::Unknown;
}
namespace {

// Where to look for frame headers: a stream may begin mid-frame.
constexpr qsizetype kScanBytes = 4096;

// Kilobits per second by bit-rate index (1 to 14).
constexpr int kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // layer III
};
constexpr int kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layers II and III
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// The length of the MPEG audio frame whose header starts at h (4 bytes), or 0.
int mpegFrameLength(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (h[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (h[1] >> 1) & 3;   // 3: I, 2: II, 1: III
    const int rateIndex = h[2] >> 4;
    const int sampleIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3)
        return 0;
    const bool mpeg1 = version == 3;
    const int kbps = mpeg1 ? kMpeg1Rates[3 - layer][rateIndex] : kMpeg2Rates[layer == 3 ? 0 : 1][rateIndex];
    const int sampleRate = kSampleRates[sampleIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    if (layer == 3)
        return (12 * kbps * 1000 / sampleRate + padding) * 4;
    if (layer == 2 || mpeg1)
        return 144 * kbps * 1000 / sampleRate + padding;
    return 72 * kbps * 1000 / sampleRate + padding;
}

// The length of the ADTS (AAC) frame whose header starts at h (6 bytes), or 0.
int adtsFrameLength(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0 || ((h[2] >> 2) & 0xF) >= 13)
        return 0;
    const int length = ((h[3] & 0x03) << 11) | (h[4] << 3) | (h[5] >> 5);
    return length >= 7 ? length : 0;
}

bool twoFramesInARow(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at + 6 <= size && at < kScanBytes; ++at) {
        if (data[at] != 0xFF)
            continue;
        // ADTS has layer bits 00, which MPEG audio never has.
        const bool adts = (data[at + 1] & 0x06) == 0;
        const auto frameLength = adts ? adtsFrameLength : mpegFrameLength;
        const int length = frameLength(data + at);
        const qsizetype next = at + length;
        if (length == 0 || next + 6 > size || frameLength(data + next) == 0)
            continue;
        // Frames of one stream keep their version, layer and sample rate.
        const int rateBits = adts ? 0xFC : 0x0C;
        if ((data[at + 1] & 0xFE) == (data[next + 1] & 0xFE) && (data[at + 2] & rateBits) == (data[next + 2] & rateBits))
            return true;
    }
    return false;
}

bool startsWithId3Tag(QByteArrayView bytes)
{
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return false;
    const auto *h = reinterpret_cast<const unsigned char *>(bytes.data());
    // Version 2.2 to 2.4; the size is four 7-bit bytes.
    return h[3] >= 2 && h[3] <= 4 && h[4] != 0xFF && h[6] < 0x80 && h[7] < 0x80 && h[8] < 0x80 && h[9] < 0x80;
}

} // namespace

bool isStreamType(QByteArrayView contentType)
{
    const qsizetype semi = contentType.indexOf(';');
    const QByteArray type = contentType.first(semi < 0 ? contentType.size() : semi).trimmed().toByteArray().toLower();
    if (PlaylistReader::kindClaimed(type) != PlaylistReader::Kind::Other)
        return false;
    return type.startsWith("audio/") || type == "application/ogg" || type == "application/x-ogg"
        || type == "video/mp2t" || type == "application/aacp";
}

bool startsLikeAudio(QByteArrayView bytes)
{
    return startsWithId3Tag(bytes) || bytes.startsWith(QByteArrayView("OggS\0", 5)) || bytes.startsWith("fLaC")
        || twoFramesInARow(bytes);
}

} // namespace StreamSignature
