/*
 * Sends a body slice by slice on a timer and closes the connection after the last one.
 */
#include "PacedBody.h"

#include <QTcpSocket>

PacedBody::PacedBody(QTcpSocket *socket, const QByteArray &body, int bytesPerSecond, QObject *parent)
    : QObject(parent), m_socket(socket), m_body(body),
      m_slice(qMax<qsizetype>(1, qsizetype(bytesPerSecond) * kTickMs / 1000))
{
    connect(&m_timer, &QTimer::timeout, this, &PacedBody::writeSlice);
    m_timer.start(kTickMs);
    // Comes after the start, so that a body of one slice can stop the timer for good.
    writeSlice();
}

void PacedBody::writeSlice()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_timer.stop();
        return;
    }
    // A client that reads slower than the pace sets its own.
    if (m_socket->bytesToWrite() > m_slice)
        return;
    const QByteArray slice = m_body.mid(m_sent, m_slice);
    m_socket->write(slice);
    m_sent += slice.size();
    if (m_sent >= m_body.size()) {
        m_timer.stop();
        // Queued bytes still go out before the socket closes.
        m_socket->disconnectFromHost();
    }
}
