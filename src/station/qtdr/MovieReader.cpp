/*
 * Turns a media file, named by path or held in memory, into a Movie. Both entry points open a
 * libavformat context and hand it to movieFrom(), which copies out what the Movie needs, so the
 * context can be closed before the Movie is returned. Beside the context goes a second view of the
 * same bytes, from which the per-track user data of QuickTime-family files is read. On failure the
 * result is null and *error tells why.
 */
#include "MovieReader.h"

#include "TrackUserDataReader.h"

#include <QBuffer>
#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace MediaPlatform {

namespace {

constexpr TypeCode kUserDataName = makeTypeCode("name");
constexpr int kIoBufferSize = 64 * 1024;

// A media file held in memory, read through libavformat's custom input.
struct MemorySource
{
    // Borrowed, not copied: the bytes have to stay alive and unchanged until the context reading
    // them is closed.
    const QByteArray *bytes;
    std::int64_t position = 0;

    // Hands out what is left, up to size: with 100 bytes and position 90, a request for 65536
    // returns 10, and the next one AVERROR_EOF.
    static int read(void *opaque, uint8_t *buffer, int size)
    {
        auto *source = static_cast<MemorySource *>(opaque);
        const std::int64_t left = source->bytes->size() - source->position;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, source->bytes->constData() + source->position, size_t(n));
        source->position += n;
        return n;
    }

    // AVSEEK_SIZE asks for the length and leaves the position alone. In 100 bytes, SEEK_END with
    // -8 lands on 92. An offset equal to the size is allowed; the next read then reports the end.
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *source = static_cast<MemorySource *>(opaque);
        const std::int64_t size = source->bytes->size();
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: break;
        case SEEK_CUR: offset += source->position; break;
        case SEEK_END: offset += size; break;
        default: return AVERROR(EINVAL);
        }
        if (offset < 0 || offset > size)
            return AVERROR(EINVAL);
        source->position = offset;
        return offset;
    }
};

void quietLibrary()
{
    // Failures come back as result codes; the library's own chatter is noise.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// source: the same file, for what libavformat leaves out.
std::unique_ptr<Movie> movieFrom(AVFormatContext *context, QIODevice &source, bool active, OsError *error)
{
    if (avformat_find_stream_info(context, nullptr) < 0 || context->nb_streams == 0) {
        *error = kErrInvalidMovie;
        return nullptr;
    }
    // QuickTime-family files keep their own user data per track; the mov
    // demuxer gives each stream its track's id.
    std::map<std::int64_t, TrackUserDataReader::Items> fileUserData;
    // The demuxer's name is a comma-separated list beginning with "mov", hence the prefix test. If
    // the source cannot be opened, the map stays empty and names come from the titles alone.
    if (std::strncmp(context->iformat->name, "mov", 3) == 0 && source.open(QIODevice::ReadOnly))
        fileUserData = TrackUserDataReader::read(source);

    std::vector<std::unique_ptr<MovieTrack>> tracks;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        auto track = std::make_unique<MovieTrack>();
        if (const auto found = fileUserData.find(stream->id); found != fileUserData.end()) {
            for (const auto &[type, item] : found->second)
                track->userData().add(type, item);
        }
        const AVDictionaryEntry *title = av_dict_get(stream->metadata, "title", nullptr, 0);
        // A "name" item from the file's own user data wins; the title only fills the gap.
        if (title && !track->userData().item(kUserDataName, 1))
            track->userData().add(kUserDataName, QByteArray(title->value));
        tracks.push_back(std::move(track));
    }
    std::int64_t duration = 0;
    // Rescales from microseconds: 2.5 seconds arrive as 2500000 and become 2.5 times
    // kMovieTimeScale. An unknown duration stays 0, and the limit below keeps the cast from
    // overflowing.
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        duration = av_rescale(context->duration, kMovieTimeScale, AV_TIME_BASE);
    duration = std::min<std::int64_t>(duration, std::numeric_limits<MovieTimeValue>::max());
    *error = kErrNone;
    return std::make_unique<Movie>(std::move(tracks), MovieTimeValue(duration), active);
}

// Only local files, never other protocols a media file might point to.
AVDictionary *openOptions()
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

} // namespace

std::unique_ptr<Movie> MovieReader::readFile(const std::string &path, bool active, OsError *error)
{
    quietLibrary();
    // The "file:" prefix keeps names with a colon from being taken for URLs.
    const std::string url = "file:" + path;
    AVFormatContext *context = nullptr;
    AVDictionary *options = openOptions();
    const int rc = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        *error = rc == AVERROR(ENOENT) ? kErrFileNotFound : kErrInvalidMovie;
        return nullptr;
    }
    QFile source(QFile::decodeName(path.c_str()));
    std::unique_ptr<Movie> movie = movieFrom(context, source, active, error);
    avformat_close_input(&context);
    return movie;
}

// *error starts as kErrMemoryFull, which stands if the buffer, the input or the context cannot be
// allocated; later outcomes overwrite it.
std::unique_ptr<Movie> MovieReader::readBytes(const QByteArray &bytes, bool active, OsError *error)
{
    quietLibrary();
    *error = kErrMemoryFull;
    MemorySource source{&bytes};
    auto *ioBuffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    if (!ioBuffer)
        return nullptr;
    AVIOContext *io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, &source, &MemorySource::read, nullptr,
                                         &MemorySource::seek);
    if (!io) {
        av_free(ioBuffer);
        return nullptr;
    }
    AVFormatContext *context = avformat_alloc_context();
    std::unique_ptr<Movie> movie;
    if (context) {
        context->pb = io;
        // Marks pb as the caller's, so that closing the context leaves it for the frees at the
        // end.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary *options = openOptions();
        // On failure the library frees the context itself.
        if (avformat_open_input(&context, nullptr, nullptr, &options) < 0) {
            *error = kErrInvalidMovie;
        } else {
            QBuffer source;
            source.setData(bytes);
            movie = movieFrom(context, source, active, error);
            avformat_close_input(&context);
        }
        av_dict_free(&options);
    }
    // The library may have replaced the buffer it was given, so io->buffer is freed here and not
    // ioBuffer. The context is gone by now, so nothing reads through the input any more.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return movie;
}

} // namespace MediaPlatform
