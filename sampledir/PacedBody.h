#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Sends a body at about a given number of bytes per second, a slice every
// tenth of a second, then closes the connection: a slow server, so that a
// client's progress and its background download can be seen.
class PacedBody : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    PacedBody(QTcpSocket *socket, const QByteArray &body, int bytesPerSecond, QObject *parent);

private:
    void writeSlice();

    QTcpSocket *m_socket;
    QByteArray m_body;
    qsizetype m_sent = 0;
    qsizetype m_slice;
    QTimer m_timer;
};
