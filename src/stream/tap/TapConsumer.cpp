#include "TapConsumer.h"

#include "HttpHead.h"

#include <QTcpSocket>

namespace {

constexpr qsizetype kMaxHead = 16 * 1024;
// The system's own buffer for the socket, fixed: grown by itself (to
// megabytes on loopback) it would hold far more than the queue limit for a
// program that has stopped reading. Seconds of audio at any bit rate.
constexpr int kSystemSendBuffer = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 502: return "Bad Gateway";
    default: return "Error";
    }
}

} // namespace

TapConsumer::TapConsumer(QTcpSocket *socket, const StreamLimits &limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_limits(limits)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSystemSendBuffer);
    connect(m_socket, &QTcpSocket::readyRead, this, &TapConsumer::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &TapConsumer::end);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
            end();
    });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_socket)
            m_socket->abort();
        end();
    });
    m_deadline.start(m_limits.requestHeadMs);
    // Bytes may have come before this object was made.
    QMetaObject::invokeMethod(this, &TapConsumer::readRequest, Qt::QueuedConnection);
}

TapConsumer::~TapConsumer() = default;

void TapConsumer::readRequest()
{
    if (!m_socket || m_gone)
        return;
    if (m_request) {
        m_socket->readAll(); // nothing more is read from a program once it has asked
        return;
    }
    m_head += m_socket->readAll();
    const qsizetype length = HttpHead::length(m_head);
    if (length < 0) {
        if (m_head.size() > kMaxHead)
            refuse(400);
        return;
    }
    m_request = TapRequest::parse(QByteArrayView(m_head).first(length));
    m_head.clear();
    if (!m_request) {
        m_request = TapRequest();
        refuse(400);
        return;
    }
    m_deadline.stop();
    Q_EMIT requestReceived();
}

void TapConsumer::startStream(const QByteArray &headerLines, bool offerMetadata, const QString &untitled)
{
    if (!m_socket || m_gone || m_streaming || m_finishing)
        return;
    m_streaming = true;
    QByteArray head = "HTTP/1.0 200 OK\r\n" + headerLines;
    if (offerMetadata && m_request && m_request->icyMetadata) {
        const int interval = m_request->recorder ? kRecorderMetaInterval : kMetaInterval;
        m_interleaver.emplace(interval);
        head += "icy-metaint: " + QByteArray::number(interval) + "\r\n";
        if (m_request->recorder)
            m_untitled = untitled;
    }
    head += "Connection: close\r\n\r\n";
    write(head);
}

void TapConsumer::sendAudio(const QByteArray &audio, const QString &title)
{
    if (!m_socket || !m_streaming || m_finishing || m_gone)
        return;
    if (m_interleaver)
        write(m_interleaver->interleave(audio, title.isEmpty() && !m_untitled.isEmpty() ? m_untitled : title));
    else
        write(audio);
    if (m_socket && m_socket->bytesToWrite() > m_limits.consumerQueueBytes) {
        // Too slow: cut off, with what is queued thrown away.
        m_socket->abort();
        end();
    }
}

void TapConsumer::finish()
{
    if (!m_socket || m_finishing || m_gone)
        return;
    m_finishing = true;
    m_deadline.start(m_limits.drainMs);
    m_socket->disconnectFromHost();
}

void TapConsumer::refuse(int status)
{
    if (!m_socket || m_streaming || m_finishing || m_gone)
        return;
    write("HTTP/1.0 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    finish();
}

void TapConsumer::cutOff()
{
    if (m_socket)
        m_socket->abort();
    end();
}

void TapConsumer::write(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_bytesSent += bytes.size();
    // Handed to the system now rather than from another turn of the event
    // loop: one wake-up less per piece of audio, and no added delay.
    m_socket->flush();
}

void TapConsumer::end()
{
    if (m_gone)
        return;
    m_gone = true;
    m_deadline.stop();
    if (m_socket)
        m_socket->disconnect(this);
    Q_EMIT gone();
    deleteLater();
}
