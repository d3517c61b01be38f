#pragma once

#include "DataHandler.h"

#include <QUrl>

#include <deque>

class QNetworkReply;

namespace MediaPlatform {

// Reads the resource a URL names through the program's network layer: one
// streamed transfer, read front to back. Reads must not go back before the
// end of an earlier one.
class UrlDataHandler : public DataHandler
{
public:
    UrlDataHandler() = default;
    ~UrlDataHandler() override;

    TypeCode dataRefType() const override { return kDataRefUrl; }
    ComponentError setDataRef(MemHandle dataRef) override;
    // Starts the transfer.
    ComponentError openForRead() override;
    ComponentError closeForRead() override;
    // Waits, running the event loop, until the answer's headers are in; the
    // size is the length they announce.
    ComponentError getFileSize(std::int32_t *size) override;
    ComponentError readAsync(MemPtr buffer, std::uint32_t size, std::int64_t offset,
                             DataHandlerCompletion completion, CallerData refCon) override;

private:
    struct PendingRead
    {
        MemPtr buffer;
        std::uint32_t size;
        std::int64_t offset;
        DataHandlerCompletion completion;
        CallerData refCon;
    };

    bool headersKnown() const;
    ComponentError answerError() const;
    ComponentError transferError() const;
    void serve();
    void dropReply();

    QUrl m_url;
    QNetworkReply *m_reply = nullptr;
    std::int64_t m_position = 0; // bytes taken from the transfer so far
    std::deque<PendingRead> m_pending;
};

} // namespace MediaPlatform
