/*
 * Keeps one process-wide observer in a function-local static and hands it each recorded request,
 * synchronously, on the caller's thread.
 */
#include "DataHandlerTrace.h"

namespace MediaPlatform {

namespace {
DataHandlerTrace::Observer &observer()
{
    static DataHandlerTrace::Observer instance;
    return instance;
}
} // namespace

void DataHandlerTrace::setObserver(Observer o)
{
    observer() = std::move(o);
}

void DataHandlerTrace::record(const Request &request)
{
    if (observer())
        observer()(request);
}

} // namespace MediaPlatform
