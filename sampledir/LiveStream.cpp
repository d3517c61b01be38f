/*
 * Paces a subclass's writes by elapsed time, however often it is polled. After begin(), both the
 * ticker and the socket's bytesWritten signal lead to tick(), which calls pump() only while the
 * ticker runs. A pause, a stall and the end of the stream therefore all work by stopping the
 * ticker.
 */
#include "LiveStream.h"

#include "ServerState.h"

#include <QTcpSocket>

namespace {
// Keep at most this much queued for a slow reader; the stream just waits.
constexpr qint64 maxQueued = 64 * 1024;
constexpr int tickMs = 50;
} // namespace

LiveStream::LiveStream(QTcpSocket *socket, const Timing &timing, ServerState &state, QObject *parent)
    : QObject(parent), m_socket(socket), m_timing(timing), m_state(state)
{
    ++m_state.openStreams;
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &LiveStream::tick);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LiveStream::tick);
    // Precise: a pause is a least, and a coarse timer may fire early.
    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer);
    connect(&m_pause, &QTimer::timeout, this, [this] {
        m_pausedMs += m_clock.elapsed() - m_pauseStartedMs;
        // A stall that began during the pause outlasts it, so the ticker stays off.
        if (!m_stalled)
            m_ticker.start();
        tick();
    });
}

LiveStream::~LiveStream()
{
    --m_state.openStreams;
}

void LiveStream::begin()
{
    m_clock.start();
    m_ticker.start();
    if (m_timing.durationS > 0)
        QTimer::singleShot(m_timing.durationS * 1000, Qt::PreciseTimer, this, [this] {
            m_ticker.stop();
            m_pause.stop();
            m_stalled = true;
            m_socket->disconnectFromHost();
        });
    if (m_timing.stallS > 0)
        QTimer::singleShot(m_timing.stallS * 1000, Qt::PreciseTimer, this, [this] {
            m_stalled = true;
            m_ticker.stop();
        });
    tick();
}

void LiveStream::pauseFor(int ms)
{
    if (m_pause.isActive()) {
        // Already paused: the longer of the two ends it.
        if (m_pause.remainingTime() >= ms)
            return;
    } else {
        // Set only when a pause begins: if a longer one replaces it, m_pausedMs still gains the
        // whole silence from its first moment.
        m_pauseStartedMs = m_clock.elapsed();
    }
    // This also blocks the pumps that bytesWritten would cause, as tick() checks the ticker.
    m_ticker.stop();
    m_pause.start(std::max(0, ms));
}

qint64 LiveStream::dueMs() const
{
    // With a burst of 2000 ms, 5000 ms on the clock and 1000 ms of ended pauses, 6000 ms are due.
    return qint64(m_timing.burstMs) + m_clock.elapsed() - m_pausedMs;
}

bool LiveStream::mayWrite() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < maxQueued;
}

void LiveStream::write(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_state.streamBytesSent += bytes.size();
}

void LiveStream::tick()
{
    if (!m_ticker.isActive() || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    pump();
}
