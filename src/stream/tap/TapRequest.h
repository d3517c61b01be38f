#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What a program asks of the tap, read from its request head. Pure.
struct TapRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query
    bool icyMetadata = false; // "Icy-MetaData: 1"

    // Nothing when the head is no HTTP request.
    static std::optional<TapRequest> parse(QByteArrayView head);
};
