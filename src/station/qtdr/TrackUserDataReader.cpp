/*
 * Walks the nested atoms of a QuickTime-family file down to the user data of its tracks and
 * collects the items by track id. One walker, forEachAtom(), runs at every level with a callback
 * that picks the wanted types and descends. Damage is not reported: a level ends at the first atom
 * that does not fit, and what was collected before stays.
 */
#include "TrackUserDataReader.h"

#include <QIODevice>
#include <QtEndian>

#include <functional>

namespace MediaPlatform {

namespace {

constexpr TypeCode kMovie = makeTypeCode("moov");
constexpr TypeCode kTrack = makeTypeCode("trak");
constexpr TypeCode kTrackHeader = makeTypeCode("tkhd");
constexpr TypeCode kUserData = makeTypeCode("udta");

struct Atom
{
    TypeCode type;
    qint64 bodyStart;
    qint64 end;
};

// Calls visit for each atom between start and end; stops at the first one
// that does not fit.
void forEachAtom(QIODevice &file, qint64 start, qint64 end, const std::function<void(const Atom &)> &visit)
{
    qint64 position = start;
    while (end - position >= 8) {
        // Seeks afresh each time, because visit moves the file position when it reads or descends.
        if (!file.seek(position))
            return;
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return;
        qint64 size = qFromBigEndian<quint32>(header.constData());
        const TypeCode type = qFromBigEndian<quint32>(header.constData() + 4);
        qint64 bodyStart = position + 8;
        if (size == 1) {
            const QByteArray large = file.read(8);
            if (large.size() != 8)
                return;
            const quint64 largeSize = qFromBigEndian<quint64>(large.constData());
            // Compared while still unsigned, so that a size beyond the signed range cannot turn
            // negative in the conversion.
            if (largeSize > quint64(end - position))
                return;
            size = qint64(largeSize);
            bodyStart += 8;
        } else if (size == 0) {
            size = end - position; // runs to the end of its container
        }
        // The size counts the header, so it is at least 8, or 16 with a 64-bit size. This also
        // keeps position moving forward, so the loop ends.
        if (size < bodyStart - position || size > end - position)
            return;
        visit(Atom{type, bodyStart, position + size});
        position += size;
    }
}

std::int64_t trackId(QIODevice &file, const Atom &header)
{
    if (!file.seek(header.bodyStart))
        return -1;
    const QByteArray body = file.read(qMin<qint64>(header.end - header.bodyStart, 32));
    if (body.size() < 4)
        return -1;
    // Version 1 headers carry 64-bit times before the id.
    const qsizetype at = body.at(0) == 1 ? 20 : 12;
    // Version and flags take 4 bytes, then come two times: 4 + 2 * 4 = 12 in version 0, 4 + 2 * 8
    // = 20 in version 1. At most 24 of the 32 bytes read are needed.
    if (body.size() < at + 4)
        return -1;
    return qFromBigEndian<quint32>(body.constData() + at);
}

} // namespace

std::map<std::int64_t, TrackUserDataReader::Items> TrackUserDataReader::read(QIODevice &file)
{
    std::map<std::int64_t, Items> tracks;
    const qint64 fileEnd = file.size();
    forEachAtom(file, 0, fileEnd, [&](const Atom &movie) {
        if (movie.type != kMovie)
            return;
        forEachAtom(file, movie.bodyStart, movie.end, [&](const Atom &track) {
            if (track.type != kTrack)
                return;
            std::int64_t id = -1;
            Items items;
            forEachAtom(file, track.bodyStart, track.end, [&](const Atom &child) {
                if (child.type == kTrackHeader) {
                    id = trackId(file, child);
                } else if (child.type == kUserData) {
                    forEachAtom(file, child.bodyStart, child.end, [&](const Atom &item) {
                        if (file.seek(item.bodyStart))
                            items.emplace_back(item.type, file.read(item.end - item.bodyStart));
                    });
                }
            });
            // Decided after all children, since the track header may come before or after the user
            // data. emplace() keeps the first track when an id turns up twice.
            if (id >= 0 && !items.empty())
                tracks.emplace(id, std::move(items));
        });
    });
    return tracks;
}

} // namespace MediaPlatform
