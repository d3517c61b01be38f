/*
 * Classifies what one address answers by feeding an HttpStream's status, headers and growing body
 * through StreamSignature and PlaylistReader. Headers and first bytes can settle the matter early;
 * otherwise the body collects in m_body until the stream finishes and decideFromBody() reads it
 * whole. An Ogg answer takes a detour: m_readingOggPage is set and the result waits for the codec.
 * Every end passes through succeed() or fail(), where the first one wins, and then report(), which
 * drops the connection and queues finished().
 */
#include "AddressProbe.h"

#include "HttpStream.h"
#include "Localisation.h"
#include "PlaylistReader.h"
#include "StreamSignature.h"
#include "WebAddress.h"

#include <QHash>

namespace {

QString neitherText()
{
    return L("This address gives neither a stream nor a playlist.");
}

} // namespace

AddressProbe::AddressProbe(const QUrl &url, QObject *parent) : QObject(parent), m_url(url)
{
    // Bounds the whole probe, unlike the stream's stall timer, which starts again with each
    // arrival of bytes.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_readingOggPage)
            readOggCodec(true); // a stream all the same
        else
            fail(ResolveFailure::NoAnswer, L("The server did not answer in time."));
    });
}

AddressProbe::~AddressProbe()
{
    // Disconnects from the stream before this object's members go, so no late signal reaches a
    // half-destroyed probe.
    dropStream();
}

QString AddressProbe::statusText(int status)
{
    // The protocol's own names, as servers send them; not translated.
    static const QHash<int, const char *> names = {
        {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
        {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"},
        {410, "Gone"}, {429, "Too Many Requests"}, {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
        {503, "Service Unavailable"}, {504, "Gateway Timeout"},
    };
    const char *name = names.value(status, nullptr);
    return name ? QString::number(status) + QLatin1Char(' ') + QLatin1StringView(name) : QString::number(status);
}

void AddressProbe::start()
{
    // A second call does nothing, whether the fetch is still running or has already been decided;
    // a probe serves one fetch.
    if (m_stream || m_result != Result::Pending)
        return;
    if (!WebAddress::isFetchable(m_url)) {
        // Reported from an event of its own, like every other end.
        fail(ResolveFailure::NotFetchable, L("Only http and https addresses are opened."));
        return;
    }
    m_stream = new HttpStream(m_url, this);
    m_stream->setLimits(m_limits);
    if (m_limits.probeDeadlineMs > 0)
        m_deadline.start(m_limits.probeDeadlineMs);
    // Connected before the stream starts, so that none of its signals can be missed.
    connect(m_stream, &HttpStream::headersReceived, this, &AddressProbe::onHeadersReceived);
    connect(m_stream, &HttpStream::readyRead, this, &AddressProbe::onReadyRead);
    connect(m_stream, &HttpStream::finished, this, &AddressProbe::onStreamFinished);
    m_stream->start();
}

void AddressProbe::onHeadersReceived()
{
    const int status = m_stream->status();
    // Redirects with a Location have been followed inside HttpStream by now, so a 3xx seen here is
    // one it did not follow, such as 304, and counts as an error.
    if (status < 200 || status > 299) {
        fail(ResolveFailure::ErrorStatus, L("The server answered %1.").arg(statusText(status)));
        return;
    }
    m_contentType = m_stream->header("Content-Type");
    // SHOUTcast's "ICY 200 OK" and audio types are streams as they stand.
    if (m_stream->isIcy() || StreamSignature::isStreamType(m_contentType)) {
        // The type alone proves a stream, but for Ogg the result is held back: the codec stands in
        // the first page, which is still to come in onReadyRead().
        m_ogg = StreamSignature::isOggType(m_contentType);
        if (m_ogg)
            m_readingOggPage = true;
        else
            succeed(Result::Stream);
    }
}

void AddressProbe::onReadyRead()
{
    // Size before this batch. Once it has reached sniffBytes, the head was already tested in full
    // and later bytes cannot change the verdict, so the tests below are skipped.
    const qsizetype before = m_body.size();
    m_body += m_stream->readAll();
    if (m_readingOggPage) {
        readOggCodec(false);
        return;
    }
    // Runs again on each batch until the head is full, because a signature may arrive split over
    // several reads.
    if (before < m_limits.sniffBytes) {
        const QByteArrayView head = QByteArrayView(m_body).first(std::min<qsizetype>(m_body.size(), m_limits.sniffBytes));
        if (StreamSignature::startsLikeAudio(head)) {
            m_ogg = StreamSignature::startsLikeOgg(head);
            if (m_ogg) {
                // Set before the codec is tried: if the page is incomplete, later reads, the
                // deadline and the stream's end all go to readOggCodec().
                m_readingOggPage = true;
                readOggCodec(false);
            } else {
                succeed(Result::Stream);
            }
            return;
        }
        // A web page is told by its first element; no need to read it all.
        if (PlaylistReader::startsAsWebPage(head)) {
            fail(ResolveFailure::WebPage, L("This address is a web page, not a stream."));
            return;
        }
    }
    // Reached by a body that is still undecided, which may be a playlist. The limit is asked for
    // each time, since the body may show itself as HLS only after more bytes.
    if (m_body.size() > bodyLimit())
        fail(ResolveFailure::NotAStream, neitherText());
}

qint64 AddressProbe::bodyLimit() const
{
    return PlaylistReader::startsAsHls(m_body) ? m_limits.hlsPlaylistBytes : m_limits.playlistBytes;
}

// With last set, this settles the result at once, with OggCodec::Unknown if need be. Otherwise it
// returns undecided while the codec is missing and fewer than sniffBytes have come, and the next
// read tries again.
void AddressProbe::readOggCodec(bool last)
{
    const QByteArrayView head = QByteArrayView(m_body).first(std::min<qsizetype>(m_body.size(), m_limits.sniffBytes));
    const std::optional<OggCodec> codec = StreamSignature::oggCodec(head);
    if (!codec && !last && m_body.size() < m_limits.sniffBytes)
        return;
    m_oggCodec = codec.value_or(OggCodec::Unknown);
    succeed(Result::Stream);
}

void AddressProbe::onStreamFinished()
{
    if (m_readingOggPage) {
        // Known a stream by its type: an end before the first page leaves only the codec unknown.
        m_body += m_stream->readAll();
        readOggCodec(true);
        return;
    }
    // Any failure leaves a partial body unjudged: a playlist cut off halfway is reported as
    // NoAnswer with the stream's own message, not as a shorter playlist.
    switch (m_stream->failure()) {
    case HttpStream::Failure::None:
        decideFromBody();
        return;
    case HttpStream::Failure::InvalidAddress:
    case HttpStream::Failure::UnsupportedScheme:
        // A redirect to some other scheme.
        fail(ResolveFailure::NotFetchable, L("Only http and https addresses are opened."));
        return;
    default:
        fail(ResolveFailure::NoAnswer, m_stream->errorString());
        return;
    }
}

void AddressProbe::decideFromBody()
{
    // Takes what onReadyRead() has not yet fetched, so the decision rests on the complete body.
    m_body += m_stream->readAll();
    if (StreamSignature::startsLikeAudio(QByteArrayView(m_body).first(std::min<qsizetype>(m_body.size(), m_limits.sniffBytes)))) {
        m_ogg = StreamSignature::startsLikeOgg(m_body);
        if (m_ogg)
            readOggCodec(true);
        else
            succeed(Result::Stream);
        return;
    }
    // The final address, after redirects, is passed on because relative entries resolve against
    // the address that answered.
    const PlaylistReader::Playlist playlist = PlaylistReader::read(m_body, m_contentType, m_stream->finalUrl());
    switch (playlist.kind) {
    case PlaylistReader::Kind::Hls:
        succeed(Result::Hls);
        return;
    case PlaylistReader::Kind::WebPage:
        fail(ResolveFailure::WebPage, L("This address is a web page, not a stream."));
        return;
    case PlaylistReader::Kind::Other:
        fail(ResolveFailure::NotAStream, neitherText());
        return;
    default:
        // The remaining kinds are playlists with entries. One that parses but lists nothing is a
        // failure of its own, NoStream, apart from a body that is no playlist.
        if (playlist.entries.isEmpty())
            fail(ResolveFailure::NoStream, L("The playlist names no stream."));
        else
            succeed(Result::Playlist, playlist.entries);
        return;
    }
}

void AddressProbe::succeed(Result result, const StreamAddresses &entries)
{
    // Once a result stands, later calls are ignored, so finished() is queued no more than once.
    if (m_result != Result::Pending)
        return;
    m_result = result;
    m_entries = entries;
    report();
}

void AddressProbe::fail(ResolveFailure failure, const QString &why)
{
    if (m_result != Result::Pending)
        return;
    m_result = Result::Failed;
    m_failure = failure;
    m_errorString = why;
    report();
}

void AddressProbe::report()
{
    m_deadline.stop();
    // Nothing more is read: a live stream ends here, after its first bytes.
    dropStream();
    // Queued, so a listener may delete the probe in its handler without pulling it from under the
    // stream signal that led here. If the probe is deleted first, Qt discards the call.
    QMetaObject::invokeMethod(this, &AddressProbe::finished, Qt::QueuedConnection);
}

void AddressProbe::dropStream()
{
    if (!m_stream)
        return;
    HttpStream *stream = m_stream;
    // Cleared and disconnected before abort(), so nothing the stream does while closing can
    // re-enter this probe.
    m_stream = nullptr;
    stream->disconnect(this);
    stream->abort();
    // Perhaps inside one of its own signals: gone once that has returned.
    stream->deleteLater();
}
