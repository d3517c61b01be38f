/*
 * Asks a station for its stream with ICY metadata and reads just far enough to learn the current
 * title. start() opens the request; the stream's signals then lead through onHeaders(), which sets
 * the byte budget, to onReadyRead(), which feeds the deframer until a block with text appears or
 * the budget is used up. These paths and the deadline timer report through finish(), where the
 * first outcome wins.
 */
#include "MetadataProbe.h"

#include "Format.h"
#include "HttpStream.h"
#include "IcyMetadata.h"
#include "Localisation.h"
#include "PlaylistReader.h"
#include "WebAddress.h"

MetadataProbe::MetadataProbe(const QUrl &address, QObject *parent) : QObject(parent), m_address(address)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { finish(Outcome::Failed, {}, L("The station did not answer in time.")); });
}

MetadataProbe::~MetadataProbe()
{
    abort();
}

void MetadataProbe::start()
{
    if (m_stream || m_outcome != Outcome::Pending)
        return;
    const QUrl url = WebAddress::asHttp(m_address);
    if (!WebAddress::isFetchable(url)) {
        finish(Outcome::Failed, {}, L("Only http and https addresses are read."));
        return;
    }
    m_stream = new HttpStream(url, this);
    StreamLimits limits = m_limits;
    // The stream's own limits are cut to the probe's deadline, so neither is longer than the whole
    // probe may last.
    limits.stallMs = std::min(limits.stallMs, m_limits.songProbeDeadlineMs);
    limits.headDeadlineMs = std::min(limits.headDeadlineMs, m_limits.songProbeDeadlineMs);
    m_stream->setLimits(limits);
    m_stream->setRequestHeader("Icy-MetaData", "1");
    connect(m_stream, &HttpStream::headersReceived, this, &MetadataProbe::onHeaders);
    connect(m_stream, &HttpStream::readyRead, this, &MetadataProbe::onReadyRead);
    connect(m_stream, &HttpStream::finished, this, &MetadataProbe::onStreamFinished);
    m_deadline.start(m_limits.songProbeDeadlineMs);
    m_stream->start();
}

// Leaves the outcome as it is and emits nothing. m_stream is cleared and its signals disconnected
// before the stream is aborted, so nothing it emits meanwhile re-enters the probe; deleteLater()
// is used because this can run inside a slot the stream itself called.
void MetadataProbe::abort()
{
    m_deadline.stop();
    if (HttpStream *stream = m_stream) {
        m_stream = nullptr;
        stream->disconnect(this);
        stream->abort();
        stream->deleteLater();
    }
}

void MetadataProbe::onHeaders()
{
    const int status = m_stream->status();
    if (status != 200) {
        finish(Outcome::Failed, {},
               Format::format(L("The station answered with status %d instead of its stream."), status));
        return;
    }
    if (PlaylistReader::kindClaimed(m_stream->header("Content-Type")) == PlaylistReader::Kind::WebPage) {
        finish(Outcome::Failed, {}, L("This address is a web page, not a stream."));
        return;
    }
    bool ok = false;
    const qint64 interval = m_stream->header("icy-metaint").trimmed().toLongLong(&ok);
    if (!ok || interval <= 0) {
        finish(Outcome::NoMetadata);
        return;
    }
    // The interval, the length byte and the largest block: all a probe may need.
    m_budget = interval + 1 + IcyMetadata::kMaxText;
    // An interval of 16000 gives 16000 + 1 + 4080 = 20081 bytes.
    if (m_budget > m_limits.songProbeBytes) {
        finish(Outcome::Failed, {}, L("The station's titles come too far apart to be read."));
        return;
    }
    m_deframer = IcyDeframer(interval);
    // onReadyRead() does nothing while m_budget is 0, so body bytes that are already waiting are
    // picked up here.
    onReadyRead();
}

void MetadataProbe::onReadyRead()
{
    if (!m_stream || m_budget <= 0)
        return;
    const QByteArray bytes = m_stream->read(m_budget - m_bytesRead);
    m_bytesRead += bytes.size();
    for (const IcyDeframer::Piece &piece : m_deframer.feed(bytes)) {
        if (piece.metadata) {
            // A block without a StreamTitle field also ends the probe as Song, with an empty
            // title.
            finish(Outcome::Song, IcyMetadata::streamTitle(piece.bytes).value_or(QString()));
            return;
        }
    }
    // An empty block (length byte 0) names no song: nothing more will come
    // within the budget.
    if (m_bytesRead >= m_budget)
        finish(Outcome::Song);
}

void MetadataProbe::onStreamFinished()
{
    if (m_stream && m_stream->failure() != HttpStream::Failure::None)
        finish(Outcome::Failed, {}, m_stream->errorString());
    else if (m_stream && !m_stream->headersDone())
        finish(Outcome::Failed, {}, L("The station did not answer."));
    else
        finish(Outcome::Failed, {}, L("The stream ended before its first title."));
}

void MetadataProbe::finish(Outcome outcome, const QString &song, const QString &why)
{
    if (m_outcome != Outcome::Pending)
        return;
    // This clears m_stream, so callers must not use it once finish() returns.
    abort();
    m_outcome = outcome;
    m_song = song;
    m_errorString = why;
    // From an event of its own: the receiver may delete the probe.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
}
