/*
 * Drives one GET from socket signals: connecting writes the request, each arrival is appended to
 * m_received, and a disconnect or a failed connection leads to finish(), which emits finished()
 * once. The status, header and body readers parse m_received afresh on each call.
 */
#include "HttpProbe.h"

#include <QHostAddress>

HttpProbe::HttpProbe(quint16 port, const QByteArray &target, const QByteArrayList &headers, QObject *parent)
    : QObject(parent), m_target(target)
{
    connect(&m_socket, &QTcpSocket::connected, this, [this, target, headers] {
        QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
        for (const QByteArray &h : headers)
            request += h + "\r\n";
        m_socket.write(request + "\r\n");
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_received += m_socket.readAll(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, &HttpProbe::finish);
    // UnknownSocketError doubles as "no error yet", so the first error is kept. A refused
    // connection never emits disconnected, hence the finish() here.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (m_error == QAbstractSocket::UnknownSocketError)
            m_error = e;
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            finish();
    });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
}

HttpProbe::~HttpProbe()
{
    // The socket goes before this object's connections do: keep it quiet.
    m_socket.disconnect();
    m_socket.abort();
}

void HttpProbe::finish()
{
    if (m_finished)
        return;
    // Picks up bytes still buffered in the socket before listeners are told.
    if (m_socket.isOpen())
        m_received += m_socket.readAll();
    m_finished = true;
    Q_EMIT finished();
}

int HttpProbe::status() const
{
    // "HTTP/1.0 200 OK" gives 200; a line without a second word gives 0.
    const QByteArray line = m_received.left(m_received.indexOf("\r\n"));
    return line.split(' ').value(1).toInt();
}

QByteArray HttpProbe::header(const QByteArray &name) const
{
    const qsizetype end = m_received.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = m_received.left(end).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0 && lines.at(i).left(colon).trimmed().toLower() == name.toLower())
            return lines.at(i).mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray HttpProbe::body() const
{
    const qsizetype end = m_received.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : m_received.mid(end + 4);
}
