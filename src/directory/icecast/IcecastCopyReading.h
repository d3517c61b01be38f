#pragma once

#include "IcecastIndex.h"

#include <QFuture>
#include <QUrl>

#include <optional>

// The copy of yp.xml kept for an address, read and indexed on a pool
// thread: some 50 ms of reading that the window need not wait for. The
// result is the index, or none when the copy is missing, cut short or
// empty. prepare() begins the reading at start-up, before the source
// exists; the source takes it over when it loads its front page.
class IcecastCopyReading
{
public:
    using Future = QFuture<std::optional<IcecastIndex>>;

    // Reads the copy now, fresh or not.
    static Future start(const QUrl &url);
    // Begins reading the copy kept for url when it is fresh (main thread).
    static void prepare(const QUrl &url);
    // The reading prepare() began for url, once; an invalid future when
    // there is none.
    static Future takePrepared(const QUrl &url);
};
