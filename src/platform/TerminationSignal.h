#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>

class QSocketNotifier;

extern "C" void signal_handler(int signalNumber);

// Turns SIGTERM (and, for a command-line program, SIGINT) into an ordinary
// quit request on the main thread: the handler only writes one byte to a
// pipe, which a socket notifier reads. Any signal not installed is ignored.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    // Installs signal_handler for the given signals (SIGTERM by default).
    // Call once, on the main thread, after the application object exists.
    static TerminationSignal *install(QObject *parent, std::initializer_list<int> signalNumbers = {SIGTERM});

Q_SIGNALS:
    void terminationRequested();

private:
    explicit TerminationSignal(QObject *parent);
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
