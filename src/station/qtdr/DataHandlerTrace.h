#pragma once

#include "MediaTypes.h"

#include <functional>

namespace MediaPlatform {

// Lets a watcher see every read and write request made of a data handler,
// as it is made.
class DataHandlerTrace
{
public:
    enum class Operation { Read, Write };
    struct Request
    {
        TypeCode dataRefType;
        Operation operation;
        std::int64_t offset;
        std::int64_t size;
    };
    using Observer = std::function<void(const Request &)>;

    // An empty observer stops watching.
    static void setObserver(Observer observer);
    static void record(const Request &request);
};

} // namespace MediaPlatform
