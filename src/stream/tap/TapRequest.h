#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What a program asks of the tap, read from its request head. Pure.
struct TapRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query
    // The station's path: the target without a "?recorder" at its end.
    QByteArray station;
    // "?recorder": a program that writes what it hears to files (the ripper).
    bool recorder = false;
    bool icyMetadata = false; // "Icy-MetaData: 1"

    // The query that marks a recorder.
    static constexpr char kRecorderQuery[] = "recorder";

    // Nothing when the head is no HTTP request.
    static std::optional<TapRequest> parse(QByteArrayView head);
};
