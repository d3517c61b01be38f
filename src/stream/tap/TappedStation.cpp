#include "TappedStation.h"

#include "Format.h"
#include "HttpStream.h"
#include "IcyMetadata.h"
#include "Localisation.h"
#include "TapConsumer.h"

namespace {

// The leading digits of a header such as "128" or "128,128"; 0 when none.
int leadingNumber(const QByteArray &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && digits < 6 && text.at(digits) >= '0' && text.at(digits) <= '9')
        ++digits;
    return text.first(digits).toInt();
}

// A header value fit to be passed on: no bytes that could end the line.
QByteArray headerValue(QByteArray value)
{
    value.removeIf([](char c) { return quint8(c) < 0x20 || c == 0x7f; });
    return value;
}

} // namespace

TappedStation::TappedStation(const QUrl &upstream, const QUrl &localUrl, const Settings &settings, QObject *parent)
    : QObject(parent), m_upstreamUrl(upstream), m_localUrl(localUrl), m_settings(settings)
{
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(m_settings.idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &TappedStation::idle);
    m_idleTimer.start();
}

TappedStation::~TappedStation()
{
    closeUpstream();
}

void TappedStation::addConsumer(TapConsumer *consumer)
{
    consumer->setParent(this);
    consumer->setQueueLimit(m_settings.queueLimit);
    m_consumers.append(consumer);
    m_idleTimer.stop();
    connect(consumer, &TapConsumer::gone, this, [this, consumer] { removeConsumer(consumer); });
    if (!m_upstream)
        connectUpstream();
    else if (m_headersKnown)
        consumer->startStream(headerLines());
}

void TappedStation::handedOut()
{
    if (m_consumers.isEmpty())
        m_idleTimer.start();
}

void TappedStation::setIdleTimeout(int ms)
{
    m_settings.idleTimeoutMs = ms;
    m_idleTimer.setInterval(ms);
    if (m_idleTimer.isActive())
        m_idleTimer.start();
}

void TappedStation::removeConsumer(TapConsumer *consumer)
{
    m_consumers.removeIf([consumer](const QPointer<TapConsumer> &c) { return !c || c == consumer; });
    if (!m_consumers.isEmpty())
        return;
    // The last one has left: nobody needs the station's stream any more.
    closeUpstream();
    m_idleTimer.start();
}

void TappedStation::connectUpstream()
{
    m_headersKnown = false;
    m_title = QString();
    m_upstream = new HttpStream(m_upstreamUrl, this);
    m_upstream->setRequestHeader("Icy-MetaData", "1");
    m_upstream->setStallTimeout(m_settings.stallTimeoutMs);
    connect(m_upstream, &HttpStream::headersReceived, this, &TappedStation::onUpstreamHeaders);
    connect(m_upstream, &HttpStream::readyRead, this, &TappedStation::onUpstreamData);
    connect(m_upstream, &HttpStream::finished, this, &TappedStation::onUpstreamFinished);
    m_upstream->start();
}

void TappedStation::closeUpstream()
{
    if (!m_upstream)
        return;
    HttpStream *upstream = std::exchange(m_upstream, nullptr);
    upstream->disconnect(this);
    upstream->abort();
    // Never deleted inside one of its own signals.
    upstream->deleteLater();
}

void TappedStation::onUpstreamHeaders()
{
    const int status = m_upstream->status();
    if (status != 200) {
        endStream(Format::format(L("The station answered with status %d instead of its stream."), status));
        return;
    }
    bool ok = false;
    const qint64 interval = m_upstream->header("icy-metaint").trimmed().toLongLong(&ok);
    m_deframer = IcyDeframer(ok ? interval : 0);
    m_name = IcyMetadata::decodeText(m_upstream->header("icy-name"));
    m_genre = IcyMetadata::decodeText(m_upstream->header("icy-genre"));
    m_bitRate = leadingNumber(m_upstream->header("icy-br").trimmed());
    m_contentType = headerValue(m_upstream->header("Content-Type"));
    if (m_contentType.isEmpty())
        m_contentType = "audio/mpeg";
    m_headersKnown = true;
    const QByteArray lines = headerLines();
    for (const QPointer<TapConsumer> &consumer : std::as_const(m_consumers)) {
        if (consumer)
            consumer->startStream(lines);
    }
    Q_EMIT infoChanged();
}

QByteArray TappedStation::headerLines() const
{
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
    const QPointer<TappedStation> alive(this);
    HttpStream *upstream = m_upstream;
    while (alive && upstream == m_upstream && m_upstream && m_upstream->bytesAvailable() > 0) {
        const QList<IcyDeframer::Piece> pieces = m_deframer.feed(m_upstream->readAll());
        for (const IcyDeframer::Piece &piece : pieces) {
            if (piece.metadata) {
                const std::optional<QString> title = IcyMetadata::streamTitle(piece.bytes);
                if (!title || (*title == m_title && !m_title.isNull()))
                    continue;
                m_title = *title;
                Q_EMIT titleChanged(m_title);
                if (!alive || upstream != m_upstream)
                    return;
                continue;
            }
            // A copy: a consumer cut off here leaves the list.
            const QList<QPointer<TapConsumer>> consumers = m_consumers;
            for (const QPointer<TapConsumer> &consumer : consumers) {
                if (consumer)
                    consumer->sendAudio(piece.bytes, m_title);
            }
            if (!alive || upstream != m_upstream)
                return;
        }
    }
}

void TappedStation::onUpstreamFinished()
{
    const QString reason = m_upstream->failure() == HttpStream::Failure::None
        ? L("The station ended its stream.")
        : m_upstream->errorString();
    endStream(reason);
}

void TappedStation::endStream(const QString &reason)
{
    closeUpstream();
    const QList<QPointer<TapConsumer>> consumers = m_consumers;
    for (const QPointer<TapConsumer> &consumer : consumers) {
        if (!consumer)
            continue;
        if (consumer->isStreaming())
            consumer->finish();
        else
            consumer->refuse(502);
    }
    Q_EMIT ended(reason);
}
