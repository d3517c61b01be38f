#pragma once

#include <functional>

// The application's ordinary quit request ("terminate"), reachable from code
// below the application shell. The shell installs the handler that asks
// first; without one the event loop simply quits.
namespace Termination {
void setHandler(std::function<void()> handler);
void request();
}
