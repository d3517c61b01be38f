#pragma once

#include <QString>

// The recorder window's count of listed recordings: "0 downloads",
// "1 download", "2 downloads", in the plural forms of the user's language.
// Those that failed are counted apart ("1 download, 2 failed"): they
// recorded nothing.
class RecordingSummary
{
public:
    static QString text(int count, int failed = 0);
};
