#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;
class ServerState;

// What every live stream shares, whatever it carries: a socket whose
// response head has been written, the clock that paces the audio (a short
// start burst, then the audio's real rate), the end after a duration, the
// silence after a stall time, and the faults a test asks for while it runs:
// a pause for a while, or a reset of the connection.
class LiveStream : public QObject
{
    Q_OBJECT
public:
    static constexpr int burstSeconds = 2;

    struct Timing
    {
        int durationS = 0; // closes after this long; 0 = endless
        int stallS = 0;    // falls silent after this long, connection kept; 0 = never
        int burstMs = burstSeconds * 1000; // audio sent at once on connecting
    };

    LiveStream(QTcpSocket *socket, const Timing &timing, ServerState &state, QObject *parent = nullptr);
    ~LiveStream() override;

    // Sends nothing for at least ms milliseconds, then goes on where it
    // was; the pause does not count as audio time, so no burst follows it.
    void pauseFor(int ms);

protected:
    // Starts sending; the subclass calls it once it is ready to pump.
    void begin();
    // How much audio the client is due by now, in milliseconds: the start
    // burst plus the time the stream has run, pauses left out.
    qint64 dueMs() const;
    // Whether more may be written now: running, connected, and not too
    // much queued for a slow reader.
    bool mayWrite() const;
    void write(const QByteArray &bytes);
    // Writes what the clock says is due.
    virtual void pump() = 0;

private:
    void tick();

    QTcpSocket *m_socket;
    Timing m_timing;
    ServerState &m_state;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QTimer m_pause;
    qint64 m_pausedMs = 0;
    qint64 m_pauseStartedMs = 0;
    bool m_stalled = false;
};
