/*
 * Passes quit requests to one replaceable handler; with an empty handler, request quits the event
 * loop.
 */
#include "Termination.h"

#include <QCoreApplication>

namespace {
std::function<void()> g_handler;
}

void Termination::setHandler(std::function<void()> handler)
{
    g_handler = std::move(handler);
}

void Termination::request()
{
    if (g_handler)
        g_handler();
    else
        QCoreApplication::quit();
}
