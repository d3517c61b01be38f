#pragma once

#include <QString>

#include <optional>

// Which typed texts are stream addresses the ripper may be given: http://,
// https:// and icy:// addresses that name a host, blanks around them
// ignored. Anything else (an empty text, an option such as "-d", a path,
// another scheme) is refused before a folder is asked for or a ripper runs.
class RecordableAddress
{
public:
    // The address without its surrounding blanks; nothing when it is refused.
    static std::optional<QString> recordable(const QString &text);
};
