// Writes the sample directory's stream audio as a WAV file: a slow arpeggio
// of soft sine tones, long enough to loop without sounding like a click track.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double noteSeconds = 0.5;
constexpr double frequencies[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 293.66, 349.23,
                                  440.00, 587.33, 440.00, 349.23};

void put16(std::FILE *f, std::uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE *f, std::uint32_t v)
{
    put16(f, static_cast<std::uint16_t>(v & 0xffff));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }
    const int perNote = static_cast<int>(sampleRate * noteSeconds);
    std::vector<std::int16_t> samples;
    for (const double f : frequencies) {
        for (int i = 0; i < perNote; ++i) {
            // A short fade at both ends of every note avoids clicks.
            const double edge = std::min(i, perNote - 1 - i) / (0.02 * sampleRate);
            const double envelope = std::min(1.0, edge);
            const double v = 0.3 * envelope * std::sin(2.0 * std::numbers::pi * f * i / sampleRate);
            samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
        }
    }

    std::FILE *out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, out);
    put32(out, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, sampleRate);
    put32(out, sampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    std::fwrite("data", 1, 4, out);
    put32(out, dataBytes);
    for (const std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    return std::fclose(out) == 0 ? 0 : 1;
}
