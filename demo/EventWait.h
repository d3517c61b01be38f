#pragma once

#include <functional>

// Lets the application run while the tour waits for something to happen.
// The tour drives the program from outside any event loop, so each wait runs
// a loop of its own.
namespace EventWait {

enum class Result { Done, TimedOut, Interrupted };

// Runs the event loop until done() holds or timeoutMs have passed.
// Interrupted: the application has been asked to quit (then every later
// call is interrupted at once too).
Result until(const std::function<bool()> &done, int timeoutMs);

// Runs the event loop for ms milliseconds; false when interrupted.
bool pause(int ms);

// Like until(), but goes on after a quit request: for winding down.
bool settle(const std::function<bool()> &done, int timeoutMs);

} // namespace EventWait
