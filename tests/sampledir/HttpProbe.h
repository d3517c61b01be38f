#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QTcpSocket>

// A bare HTTP client for exact checks: sends one GET over its own socket
// and keeps every byte of the answer as it arrives.
class HttpProbe : public QObject
{
    Q_OBJECT
public:
    HttpProbe(quint16 port, const QByteArray &target, const QByteArrayList &headers = {}, QObject *parent = nullptr);
    ~HttpProbe() override;

    const QByteArray &target() const { return m_target; }
    bool isFinished() const { return m_finished; }
    QAbstractSocket::SocketError error() const { return m_error; }
    const QByteArray &received() const { return m_received; }

    bool hasHead() const { return m_received.contains("\r\n\r\n"); }
    int status() const;
    QByteArray header(const QByteArray &name) const; // first one, case-insensitive name
    QByteArray body() const;

    void close() { m_socket.abort(); }

Q_SIGNALS:
    void finished();

private:
    void finish();

    QTcpSocket m_socket;
    QByteArray m_target;
    QByteArray m_received;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    bool m_finished = false;
};
