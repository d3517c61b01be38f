#pragma once

#include "StreamAddress.h"

#include <QString>
#include <QUrl>

// Resolves an address to its streams, waiting for the answer in an event
// loop of its own: for commands that have nothing else to do meanwhile.
struct ResolveNow
{
    StreamAddresses addresses;
    QString reason; // why there are none

    static ResolveNow run(const QUrl &address);
};
