#pragma once

#include "DirectoryEntry.h"

#include <QDateTime>

// One station played, and when (UTC; shown in local time).
struct HistoryItem
{
    DirectoryEntry station;
    QDateTime playedAt;

    QDateTime playedAtLocal() const { return playedAt.toLocalTime(); }
    bool operator==(const HistoryItem &) const = default;
};
