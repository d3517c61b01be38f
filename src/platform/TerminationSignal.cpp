/*
 * Carries a Unix signal out of its handler, where very few calls are allowed, into the Qt event
 * loop. The install function makes a socket pair, then a notifier on the read end, then the signal
 * actions; from there signal_handler writes a byte and drain turns all bytes waiting into one
 * terminationRequested.
 */
#include "TerminationSignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
// The signals handed to the main thread, one bit each.
volatile sig_atomic_t g_handled = 0;

bool isHandled(int signalNumber)
{
    // The bounds keep the shift valid and off the sign bit; signal 15 tests bit 15.
    return signalNumber > 0 && signalNumber < 31 && (g_handled & (1 << signalNumber)) != 0;
}
} // namespace

extern "C" void signal_handler(int signalNumber)
{
    if (!isHandled(signalNumber) || g_pipe[1] < 0)
        return;
    // The write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

TerminationSignal::TerminationSignal(QObject *parent)
    : QObject(parent)
{
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::drain);
}

TerminationSignal *TerminationSignal::install(QObject *parent, std::initializer_list<int> signalNumbers)
{
    if (g_pipe[0] < 0) {
        // Non-blocking, so a full buffer cannot stall the handler and the loop in drain ends once
        // nothing is left.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
            return nullptr;
    }
    auto *self = new TerminationSignal(parent);
    struct sigaction action = {};
    action.sa_handler = signal_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        if (signalNumber <= 0 || signalNumber >= 31)
            continue;
        // Marked before the action is installed, or a signal arriving in between would be dropped
        // by isHandled.
        g_handled = g_handled | (1 << signalNumber);
        ::sigaction(signalNumber, &action, nullptr);
    }
    return self;
}

void TerminationSignal::drain()
{
    char buffer[64];
    bool any = false;
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        Q_EMIT terminationRequested();
}
