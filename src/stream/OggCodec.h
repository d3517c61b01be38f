#pragma once

// What an Ogg stream carries, as the identification header on its first
// page says. Unknown: not Ogg, or a first page that did not tell.
enum class OggCodec { Unknown, Vorbis, Opus, Flac };
