#pragma once

#include "OggCodec.h"

#include <QList>
#include <QString>
#include <QUrl>

// One address to play or record, as the address resolution found it.
struct StreamAddress
{
    QUrl url;
    // An HLS playlist: played through the player's FFmpeg layer and recorded
    // by ffmpeg; never tapped, no song titles.
    bool hls = false;
    // What the playlist called it, if anything.
    QString title;
    // An Ogg stream (Vorbis, Opus, FLAC in Ogg), as its answer showed: the
    // player reads it with FFmpeg's demuxer, which follows every link of a
    // chained stream (mplayer's own stops at an Opus link).
    bool ogg = false;
    // An Ogg stream's codec, from its first page: the ripper records Vorbis
    // only, ffmpeg the others.
    OggCodec oggCodec = OggCodec::Unknown;

    bool operator==(const StreamAddress &) const = default;
};

using StreamAddresses = QList<StreamAddress>;
