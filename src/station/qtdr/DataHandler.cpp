#include "DataHandler.h"

#include <QCoreApplication>
#include <QPointer>

namespace MediaPlatform {

ComponentError DataHandler::openForRead()
{
    return kErrNotSupported;
}

ComponentError DataHandler::closeForRead()
{
    return kErrNotSupported;
}

ComponentError DataHandler::openForWrite()
{
    return kErrNotSupported;
}

ComponentError DataHandler::closeForWrite()
{
    return kErrNotSupported;
}

ComponentError DataHandler::getFileSize(std::int32_t *)
{
    return kErrNotSupported;
}

ComponentError DataHandler::readAsync(MemPtr, std::uint32_t, std::int64_t, DataHandlerCompletion, CallerData)
{
    return kErrNotSupported;
}

ComponentError DataHandler::write(MemPtr, std::int32_t, std::int32_t, DataHandlerCompletion, CallerData)
{
    return kErrNotSupported;
}

ComponentError DataHandler::later(std::function<void()> work)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return kErrNotSupported; // no event loop to complete from
    // Posted to the application, not to this handler: a completion may close
    // the handler, which must not happen inside the handler's own event.
    QMetaObject::invokeMethod(
        application,
        [alive = QPointer<DataHandler>(this), work = std::move(work)] {
            if (alive)
                work();
        },
        Qt::QueuedConnection);
    return kErrNone;
}

void DataHandler::completeLater(DataHandlerCompletion completion, MemPtr request, CallerData refCon,
                                ComponentError error)
{
    later([completion, request, refCon, error] {
        if (completion && completion->proc)
            completion->proc(request, refCon, error);
    });
}

} // namespace MediaPlatform
