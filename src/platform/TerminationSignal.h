#pragma once

#include <QObject>

class QSocketNotifier;

extern "C" void signal_handler(int signalNumber);

// Turns SIGTERM into an ordinary quit request on the main thread: the handler
// only writes one byte to a pipe, which a socket notifier reads.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    // Installs signal_handler for SIGTERM. Call once, on the main thread,
    // after the application object exists.
    static TerminationSignal *install(QObject *parent);

Q_SIGNALS:
    void terminationRequested();

private:
    explicit TerminationSignal(QObject *parent);
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
