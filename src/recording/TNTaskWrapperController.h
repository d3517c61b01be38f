#pragma once

#include <QString>

class TNTaskWrapper;

// What a TNTaskWrapper reports to the object that watches its child. All four
// calls arrive on the main thread. A text is null when the bytes of its chunk
// were not valid in the wrapper's output encoding.
class TNTaskWrapperController
{
public:
    virtual ~TNTaskWrapperController() = default;

    // One chunk of standard output, in arrival order.
    virtual void appendOutputWithString(TNTaskWrapper *wrapper, const QString &text) = 0;
    // One chunk of standard error, in arrival order.
    virtual void appendErrorWithString(TNTaskWrapper *wrapper, const QString &text) = 0;
    // Sent once, from inside startProcess, before the child exists.
    virtual void processStarted(TNTaskWrapper *wrapper) = 0;
    // Sent at most once, after the child and both of its output streams have ended.
    virtual void processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status) = 0;
};
