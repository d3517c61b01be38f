/*
 * Relays one station to the programs connected to it. The first program added opens the upstream
 * connection; its headers start the programs' answers, and its data goes through m_reader into
 * relay(), which hands audio and the current title to each program. Most failures meet in lose(),
 * which either schedules another attempt or calls endStream(), and the last program to leave
 * closes the connection. Signals sent on the way can close or replace that connection, so
 * m_upstream also serves as the mark of which one is current.
 */
#include "TappedStation.h"

#include "Format.h"
#include "HttpStream.h"
#include "IcyMetadata.h"
#include "Localisation.h"
#include "PlaylistReader.h"
#include "TapConsumer.h"

namespace {

// The leading digits of a header such as "128" or "128,128"; 0 when none.
int leadingNumber(const QByteArray &text)
{
    // Stopping at six digits keeps toInt() from overflowing. "128,128" stops at the comma and
    // gives 128; no digits leave an empty text, which converts to 0.
    qsizetype digits = 0;
    while (digits < text.size() && digits < 6 && text.at(digits) >= '0' && text.at(digits) <= '9')
        ++digits;
    return text.first(digits).toInt();
}

// A header value fit to be passed on: no bytes that could end the line.
QByteArray headerValue(QByteArray value)
{
    // "a\r\nb" becomes "ab". The cast matters where char is signed: without it bytes from 0x80 up
    // would be negative and be removed too.
    value.removeIf([](char c) { return quint8(c) < 0x20 || c == 0x7f; });
    return value;
}

} // namespace

TappedStation::TappedStation(const QUrl &upstream, const QUrl &localUrl, const StreamLimits &limits, QObject *parent)
    : QObject(parent), m_upstreamUrl(upstream), m_localUrl(localUrl), m_limits(limits)
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_limits.idleMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &TappedStation::idle);
    // The idle time runs from construction, so a station that no program ever connects to is let
    // go as well.
    m_idleTimer.start();
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { lose(L("The station stopped sending sound.")); });
    m_backoff.setLimits(m_limits);
    connect(&m_backoff, &ReconnectBackoff::due, this, &TappedStation::connectUpstream);
}

TappedStation::~TappedStation()
{
    closeUpstream();
}

void TappedStation::addConsumer(TapConsumer *consumer)
{
    consumer->setParent(this);
    m_consumers.append(consumer);
    m_idleTimer.stop();
    connect(consumer, &TapConsumer::gone, this, [this, consumer] { removeConsumer(consumer); });
    // m_streamStarted stays true while a reconnection is waited for, so a program joining then is
    // answered from the last known headers and opens no second connection. One that joins while
    // the first connection is still being opened gets nothing here: onUpstreamHeaders() answers
    // it.
    if (m_streamStarted) {
        consumer->startStream(headerLines(), m_reader.kind() == UpstreamReader::Kind::Icy, untitledName());
        // Joining an Ogg stream mid-way: its headers first, or the pages mean nothing.
        if (m_reader.kind() == UpstreamReader::Kind::Ogg && !m_oggHeaders.headers().isEmpty())
            consumer->sendAudio(m_oggHeaders.headers(), m_title);
    } else if (!m_upstream)
        connectUpstream();
}

void TappedStation::handedOut()
{
    if (m_consumers.isEmpty())
        m_idleTimer.start();
}

void TappedStation::setLimits(const StreamLimits &limits)
{
    m_limits = limits;
    m_backoff.setLimits(limits);
    m_idleTimer.setInterval(limits.idleMs);
    // A stopped timer stays stopped: it must not run while programs are connected.
    if (m_idleTimer.isActive())
        m_idleTimer.start();
}

void TappedStation::removeConsumer(TapConsumer *consumer)
{
    // Entries whose consumer has already been deleted go too, so the test for emptiness counts
    // living programs only.
    m_consumers.removeIf([consumer](const QPointer<TapConsumer> &c) { return !c || c == consumer; });
    if (!m_consumers.isEmpty())
        return;
    // The last one has left: nobody needs the station's stream any more.
    m_backoff.reset();
    closeUpstream();
    m_streamStarted = false;
    // With both flags cleared the next program opens a new connection, and that one ends at its
    // first failure instead of being retried.
    m_played = false;
    m_idleTimer.start();
}

void TappedStation::connectUpstream()
{
    // Across a reconnection the old title stands until the station sends another. A fresh opening
    // starts from a null title, which relay() tells apart from an empty one.
    if (!isReconnecting())
        m_title = QString();
    m_headersKnown = false;
    m_upstream = new HttpStream(m_upstreamUrl, this);
    m_upstream->setLimits(m_limits);
    m_upstream->setRequestHeader("Icy-MetaData", "1");
    connect(m_upstream, &HttpStream::headersReceived, this, &TappedStation::onUpstreamHeaders);
    connect(m_upstream, &HttpStream::readyRead, this, &TappedStation::onUpstreamData);
    connect(m_upstream, &HttpStream::finished, this, &TappedStation::onUpstreamFinished);
    m_upstream->start();
    if (isReconnecting())
        Q_EMIT reconnecting(m_backoff.attempt());
}

void TappedStation::closeUpstream()
{
    m_silence.stop();
    if (!m_upstream)
        return;
    // m_upstream is cleared and the signals are cut before abort(), so that nothing abort() sets
    // off can reach onUpstreamFinished(), which reads through m_upstream.
    HttpStream *upstream = std::exchange(m_upstream, nullptr);
    upstream->disconnect(this);
    upstream->abort();
    // Never deleted inside one of its own signals.
    upstream->deleteLater();
}

void TappedStation::onUpstreamHeaders()
{
    const int status = m_upstream->status();
    const QByteArray contentType = headerValue(m_upstream->header("Content-Type"));
    if (status != 200) {
        const QString why = Format::format(L("The station answered with status %d instead of its stream."), status);
        // Gone is gone; anything else may pass (a server restarting says 503).
        if (status == 404 || status == 410)
            endStream(why, End::Gone);
        else
            lose(why);
        return;
    }
    // This ends even a station that has played: a web page is not retried, unlike other error
    // answers.
    if (PlaylistReader::kindClaimed(contentType) == PlaylistReader::Kind::WebPage) {
        endStream(L("This address is a web page, not a stream."), End::Gone);
        return;
    }
    // The reader has to know the new headers before its kind() is asked for below.
    m_reader.startConnection(contentType, m_upstream->header("icy-metaint"));
    m_name = IcyMetadata::decodeText(m_upstream->header("icy-name"));
    m_genre = IcyMetadata::decodeText(m_upstream->header("icy-genre"));
    m_bitRate = leadingNumber(m_upstream->header("icy-br").trimmed());
    m_contentType = contentType.isEmpty() ? QByteArray("audio/mpeg") : contentType;
    m_headersKnown = true;
    // After a reconnection the programs already have their answer's head and cannot be given
    // another. New values then reach only programs that join later and receivers of infoChanged().
    if (!m_streamStarted) {
        m_streamStarted = true;
        const QByteArray lines = headerLines();
        const bool metadata = m_reader.kind() == UpstreamReader::Kind::Icy;
        for (const QPointer<TapConsumer> &consumer : std::as_const(m_consumers)) {
            if (consumer)
                consumer->startStream(lines, metadata, untitledName());
        }
    }
    // Started with the headers, not the first audio, so a station that answers and then sends
    // nothing is dropped too. A limit of 0 switches this off.
    if (m_limits.silenceMs > 0)
        m_silence.start(m_limits.silenceMs);
    Q_EMIT infoChanged();
}

QString TappedStation::untitledName() const
{
    return m_name.isEmpty() ? m_upstreamUrl.host() : m_name;
}

QByteArray TappedStation::headerLines() const
{
    // Values that are not known leave their line out: with a bit rate of 128 but no name or genre,
    // three lines result, for the type, the bit rate and the cache rule.
    QByteArray lines = "Content-Type: " + m_contentType + "\r\n";
    if (!m_name.isEmpty())
        lines += "icy-name: " + m_name.toUtf8() + "\r\n";
    if (!m_genre.isEmpty())
        lines += "icy-genre: " + m_genre.toUtf8() + "\r\n";
    if (m_bitRate > 0)
        lines += "icy-br: " + QByteArray::number(m_bitRate) + "\r\n";
    lines += "Cache-Control: no-cache\r\n";
    return lines;
}

void TappedStation::onUpstreamData()
{
    // A receiver of a signal sent by relay() may delete this station or close the connection.
    // `alive` is tested first because m_upstream cannot be read once the station is gone;
    // `upstream` is only compared, to notice a connection that has been replaced.
    const QPointer<TappedStation> alive(this);
    HttpStream *upstream = m_upstream;
    while (alive && upstream == m_upstream && m_upstream && m_upstream->bytesAvailable() > 0)
        relay(m_reader.feed(m_upstream->readAll()));
}

void TappedStation::relay(const QList<UpstreamReader::Piece> &pieces)
{
    const QPointer<TappedStation> alive(this);
    HttpStream *upstream = m_upstream;
    for (const UpstreamReader::Piece &piece : pieces) {
        if (piece.title) {
            // A repeated title is not announced again. The null test lets a first title through
            // even when it is empty, since a null QString compares equal to an empty one.
            if (*piece.title == m_title && !m_title.isNull())
                continue;
            m_title = *piece.title;
            Q_EMIT titleChanged(m_title);
            if (!alive || upstream != m_upstream)
                return;
            continue;
        }
        if (piece.audio.isEmpty())
            continue;
        // Only audio gets this far: titles alone neither restart the silence timer nor count as
        // the station having played or come back.
        if (m_limits.silenceMs > 0)
            m_silence.start(m_limits.silenceMs);
        m_played = true;
        if (m_reader.kind() == UpstreamReader::Kind::Ogg)
            m_oggHeaders.take(piece.audio);
        // The first audio, not the answer's headers, ends a reconnection. A server that answers
        // 200 and closes again therefore stays within the same run of attempts. The reset comes
        // before the signal, so receivers find isReconnecting() false.
        if (isReconnecting()) {
            m_backoff.reset();
            Q_EMIT reconnected();
            if (!alive || upstream != m_upstream)
                return;
        }
        // A copy: a consumer cut off here leaves the list.
        const QList<QPointer<TapConsumer>> consumers = m_consumers;
        for (const QPointer<TapConsumer> &consumer : consumers) {
            if (consumer)
                consumer->sendAudio(piece.audio, m_title);
        }
        if (!alive || upstream != m_upstream)
            return;
    }
}

void TappedStation::onUpstreamFinished()
{
    // An orderly end counts as a loss like any other, so a station that has played is tried again.
    // The text is fetched while m_upstream still exists, as lose() closes it.
    lose(m_upstream->failure() == HttpStream::Failure::None ? L("The station ended its stream.")
                                                            : m_upstream->errorString());
}

void TappedStation::lose(const QString &reason)
{
    closeUpstream();
    m_reader.connectionLost();
    // A station that never played, or that nobody listens to, is not waited for.
    if (!m_played || m_consumers.isEmpty()) {
        endStream(reason, End::Failed);
        return;
    }
    m_lastReason = reason;
    // Sent once for each absence: when a further attempt fails, isReconnecting() is already true
    // and the programs' gap simply goes on.
    if (!isReconnecting())
        Q_EMIT dropped(reason);
    if (!m_backoff.schedule())
        endStream(Format::format(L("The station did not come back: %@"), m_lastReason), End::Gone);
}

void TappedStation::retryNow()
{
    m_backoff.tryNow();
}

void TappedStation::endStream(const QString &reason, End end)
{
    m_gone = end == End::Gone;
    m_backoff.reset();
    closeUpstream();
    m_streamStarted = false;
    m_played = false;
    // Finishing or refusing a program may bring its gone() and so removeConsumer(), which changes
    // m_consumers; the loop walks a copy. The state above is cleared beforehand, so such calls
    // find the station already closed.
    const QList<QPointer<TapConsumer>> consumers = m_consumers;
    for (const QPointer<TapConsumer> &consumer : consumers) {
        if (!consumer)
            continue;
        // A program that has had its head can only be shown an end; one still waiting can be given
        // an error status.
        if (consumer->isStreaming())
            consumer->finish();
        else
            consumer->refuse(502);
    }
    Q_EMIT ended(reason);
}
