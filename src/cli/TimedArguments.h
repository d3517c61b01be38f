#pragma once

#include <QStringList>

#include <optional>

// A command's arguments with its optional "--seconds N" taken out, as play
// and record read them.
struct TimedArguments
{
    QStringList positional;
    qint64 seconds = 0; // 0: no limit

    // Nothing when --seconds lacks a positive whole number.
    static std::optional<TimedArguments> parse(const QStringList &args);
};
