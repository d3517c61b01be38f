#pragma once

#include <QString>

class DownloadFile;

// Receives the one report of a DownloadFile. A delegate answers only the
// callbacks it overrides. The sender touches nothing of itself afterwards,
// so a delegate may let go of anything inside the callback.
class DownloadFileDelegate
{
public:
    virtual void downloadFileDidFinish(DownloadFile *download) { (void)download; }
    virtual void downloadFileDidFailWithError(DownloadFile *download, const QString &error)
    {
        (void)download;
        (void)error;
    }

protected:
    ~DownloadFileDelegate() = default;
};
