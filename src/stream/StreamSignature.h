#pragma once

#include "OggCodec.h"

#include <QByteArrayView>

#include <optional>

// What tells a bare stream from a playlist or a page before its body is
// read: its Content-Type, or, under a vague type such as
// application/octet-stream, its first bytes.
namespace StreamSignature {

// audio/* (the playlist types aside), application/ogg, video/mp2t and the
// like; parameters and letter case do not matter.
bool isStreamType(QByteArrayView contentType);

// The bytes begin like audio: an ID3 tag, an Ogg or FLAC stream, or two
// MPEG audio or ADTS (AAC) frame headers in a row within the first
// kilobytes. False until enough bytes have come to tell.
bool startsLikeAudio(QByteArrayView bytes);

// An Ogg stream (Vorbis, Opus, FLAC in Ogg): by its type, or, under a vague
// one, by its first bytes.
bool isOggType(QByteArrayView contentType);
bool startsLikeOgg(QByteArrayView bytes);

// The codec of the Ogg stream these bytes begin, from the identification
// header that opens its first page ("OpusHead", "\x01vorbis", "\x7fFLAC").
// Nothing until enough of that page has come to tell; Unknown for bytes
// that are no Ogg page, or a first page that begins with none of these.
std::optional<OggCodec> oggCodec(QByteArrayView bytes);

} // namespace StreamSignature
