#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kDone = 1;
constexpr int kTimedOut = 2;
constexpr int kPollMs = 50;

} // namespace

EventWait::Result EventWait::until(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return Result::Done;
    QEventLoop loop;
    // Polled rather than signalled: the conditions span several objects,
    // some of which come and go while we wait.
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.exit(kDone);
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.exit(kTimedOut); });
    poll.start();
    deadline.start(timeoutMs);
    // After QCoreApplication::exit (the program's quit path) every loop ends,
    // or refuses to start, with a code that is neither of ours.
    switch (loop.exec()) {
    case kDone:
        return Result::Done;
    case kTimedOut:
        return done() ? Result::Done : Result::TimedOut;
    default:
        return Result::Interrupted;
    }
}

bool EventWait::pause(int ms)
{
    return until([] { return false; }, ms) != Result::Interrupted;
}

bool EventWait::settle(const std::function<bool()> &done, int timeoutMs)
{
    // processEvents, unlike QEventLoop::exec, still runs once a quit has been requested.
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // so that each wait for events ends in time to look again
    wake.start(kPollMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
