#pragma once

#include "RadioBrowserKnobs.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Catalogue;

// The sample directory service: the directory's pages, playlists, live MP3
// streams with ICY metadata, chained Ogg streams, live HLS streams of several
// shapes and the update feed, on 127.0.0.1 only. Used as
// a library by tests (port 0), by `tunora-sampledir` and by the program when
// no directory is configured. Knobs let tests shape the answers.
class SampleDirectoryServer : public QObject
{
    Q_OBJECT
public:
    enum class PlaylistShape {
        Normal,        // [playlist], numberofentries=N, File/Title/Length per entry, final LF
        NoLineFeed,    // one line, no line feed at all
        TwoLines,      // "[playlist]\nnumberofentries=1" (2 lines)
        ThreeLines,
        FourLines,
        Crlf,          // Normal with CR LF line ends
        HtmlError,     // an HTML error page (several lines, no '=' on some)
        ManyEntries,   // 10,000 entries
        HugeOneLine,   // 10 MB without a line feed
        Binary,        // random bytes
    };
    enum class BodyMode { Normal, Truncated, Endless };
    // How the Radio Browser-compatible API (/json/) fails (see README).
    using RadioBrowserFault = RadioBrowserKnobs::Fault;
    // How stream titles are sent: UTF-8, as servers send them today, or in
    // Windows-1252 (a superset of ISO-8859-1), as older servers and
    // Icecast's default mount charset still do.
    enum class TitleEncoding { Utf8, Windows1252 };
    // A station's playlists of today's kinds, under /listen/ID/ (see README).
    enum class PlaylistKind {
        Pls,              // station.pls: audio/x-scpls, Radio Browser's shape
        PlsAsText,        // text.pls: text/plain, "[Playlist]", lower-case keys, no count
        M3u,              // station.m3u: audio/x-mpegurl, Icecast's shape
        ExtendedM3u,      // extended.m3u: audio/mpegurl, byte-order mark, #EXTM3U, #EXTINF
        M3uAsOctetStream, // download.m3u: application/octet-stream
        HlsMaster,        // master.m3u8: application/vnd.apple.mpegurl, two variants
        HlsMedia,         // media.m3u8: audio/x-mpegurl, segments
        Xspf,             // station.xspf: application/xspf+xml
        Asx,              // station.asx: video/x-ms-asf, upper case, an mms: entry first
        Relative,         // relative.m3u: relative entries
        Nested,           // nested.pls: names the station's XSPF
        LocalFilesOnly,   // local.pls: file:, dvd: and smb: entries only
    };
    // The codec of a station's chained Ogg stream.
    enum class OggCodec { Vorbis, Opus };
    // The kinds of live stream, as counted by streamsServed().
    enum class StreamKind { Mp3, OggVorbis, OggOpus };
    // HLS streams as real encoders write them: AAC in MPEG-TS segments, in
    // packed-audio ADTS segments (.aac, an ID3 timestamp in front) or in
    // fragmented MP4 (an #EXT-X-MAP init segment and .m4s fragments); mono or
    // stereo; 44.1 or 48 kHz. TsMono48k is the shape of hlsUrl(id).
    enum class HlsShape {
        TsMono48k,
        TsStereo48k,
        TsMono44k,
        TsStereo44k,
        AdtsMono48k,
        AdtsStereo48k,
        AdtsMono44k,
        AdtsStereo44k,
        Fmp4Mono48k,
        Fmp4Stereo48k,
        Fmp4Mono44k,
        Fmp4Stereo44k,
    };

    explicit SampleDirectoryServer(QObject *parent = nullptr);
    ~SampleDirectoryServer() override;

    // Binds 127.0.0.1; port 0 picks a free one. Again after close(), on the
    // same port or another: a server that restarts.
    bool listen(quint16 port = 0);
    // Stops listening (the TLS port too) and closes every connection, as a
    // server whose process ends: plainly (FIN), held requests unanswered.
    // Knobs, logs and counts stay.
    void close();
    // The port listened on last; kept after close(), so that
    // listen(port()) restarts the server where it was.
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT", no trailing slash

    // Also serves everything with TLS on a second port of 127.0.0.1, with
    // this certificate (PEM) and its private key (PEM, RSA or EC). Call
    // after listen(); false when the files cannot be read or no port had.
    bool listenTls(const QString &certificateFile, const QString &keyFile);
    quint16 tlsPort() const; // 0 before listenTls()
    QString tlsBaseUrl() const; // "https://127.0.0.1:PORT"
    // The first stream address of a station on the TLS port.
    QString tlsStreamUrl(int stationId) const;

    const Catalogue &catalogue() const;

    // Stream addresses of a station, as its playlist lists them.
    QStringList streamUrls(int stationId) const;
    // The playlist address of a station, as its result-page link gives it.
    QString playlistUrl(int stationId) const;
    // A station's playlist of another kind.
    QString playlistUrl(int stationId, PlaylistKind kind) const;
    // A chain of playlists this many levels deep (1 to 9): each names the
    // next, the last names the station's stream.
    QString playlistChainUrl(int stationId, int levels) const;
    // The station's stream answered with an "ICY 200 OK" status line.
    QString icyStatusStreamUrl(int stationId) const;
    // The station's stream typed application/octet-stream.
    QString octetStreamUrl(int stationId) const;
    // A web page about the station.
    QString stationPageUrl(int stationId) const;
    // The station's live HLS stream: its master playlist.
    QString hlsUrl(int stationId) const;
    // The station's live HLS stream of this shape: its master playlist.
    QString hlsUrl(int stationId, HlsShape shape) const;
    // The station's chained Ogg stream of this codec.
    QString oggUrl(int stationId, OggCodec codec) const;
    // The Icecast directory of the catalogue.
    QString ypXmlUrl() const;

    // Knobs. Each applies from now on until changed, unless it says "next".
    void setLatency(int ms);                        // added to every response
    void setPageLatency(int startat, int ms);       // extra for one result page
    void refuseNext(int n);                         // accept, then reset at once
    void refuseFor(int ms);                         // every connection of the next ms milliseconds: accept, reset
    void dropNext(int n);                           // read the request, close without answer
    void setStatusForNext(int status, int n = 1);   // answer with this status (body kept)
    void setBodyMode(BodyMode mode);
    void setPlaylistShape(PlaylistShape shape);
    void setStreamDuration(int seconds);            // 0 = endless (default)
    void setTitleInterval(int seconds);             // StreamTitle changes (default 3)
    void setStreamTitles(const QStringList &titles); // every stream announces these in turn (empty: the catalogue's)
    void setTitleEncoding(TitleEncoding encoding);  // of the titles in the stream (default UTF-8)
    void setStreamStall(int seconds);               // streams fall silent after s seconds, connection kept (0: never)
    void setHlsEnded(bool ended);                   // HLS media playlists end with #EXT-X-ENDLIST
    void setLatestVersion(const QString &version);  // "latest" of the update feed
    void setFeedBody(const QByteArray &body);       // raw feed body (overrides the version)
    void setBodyRate(int bytesPerSecond);           // bodies trickle out at this rate (0 = at once)
    void setYpXmlEdition(int edition);              // /yp.xml's content: 0 the catalogue, N adds "Edition N"

    // Requests whose "path?query" contains part (every request for an empty
    // part) are read and logged, then wait unanswered until released. One
    // part at a time: a new call replaces the last.
    void holdRequests(const QString &part);
    // Requests arriving from now on are answered again; held ones stay held.
    void stopHolding();
    // Held requests whose "path?query" contains part (all for an empty part)
    // go on as if they had just arrived, in the order their connections
    // came: the drop, status, latency and body knobs apply now. Returns how
    // many were released.
    int releaseHeld(const QString &part = QString());
    // Requests held right now (a client that gives up takes its own away).
    int heldRequests() const;

    // The Radio Browser-compatible API's knobs: a fault; every number and
    // flag sent as a string ("3", "true"); and each station page after the
    // first beginning with the last station of the page before.
    void setRadioBrowserFault(RadioBrowserFault fault);
    void setRadioBrowserNumbersAsText(bool on);
    void setRadioBrowserRepeatAcrossPages(bool on);
    // Clicks counted for a station (/json/url/{uuid}) since the last resetKnobs().
    int radioBrowserClicks(int stationId) const;
    // /json/ answers sent gzip-compressed (the client asked for it).
    int radioBrowserGzipAnswers() const;

    // Faults of the live streams (MP3 and Ogg) being sent right now; the
    // streams that start later are served as usual.
    // Resets their connections (RST), as a server that dies does; returns how many.
    int cutStreams();
    // They send nothing for ms milliseconds (at least), connections kept,
    // then go on where they were, at the audio's pace; returns how many.
    int stallStreamsFor(int ms);

    // Back to normal answers, holding stopped and held requests released.
    void resetKnobs();

    // The request log, on by default. Off, nothing is kept: requests(),
    // distinctRequests() and timesRequested() stay as they were. Not a
    // knob: resetKnobs() leaves it alone.
    void setRequestLogging(bool on);

    // Everything requested so far, as "path?query", as often as it came:
    // the network layer's own re-sends of a request it saw fail included.
    QStringList requests() const;
    // Each "path?query" requested so far once, in order of first arrival.
    QStringList distinctRequests() const;
    // How often exactly this "path?query" has been requested.
    int timesRequested(const QString &pathAndQuery) const;

    // Observations for tests; safe to read at any time.
    qint64 streamBytesSent() const; // audio and metadata bytes handed to stream sockets so far
    int openConnections() const;    // client connections open right now
    int openStreams() const;        // live streams (MP3 and Ogg) being sent right now
    int streamsServed(StreamKind kind) const; // live streams of this kind begun so far

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    class Private;
    std::unique_ptr<Private> d;
};
