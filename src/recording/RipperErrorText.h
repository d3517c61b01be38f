#pragma once

#include <QString>

// The ripper gives up with "error -N [TEXT]", TEXT often the name of its
// error code ("SR_ERROR_RECV_FAILED"). What a row or a command line shows
// instead: a sentence for the user; texts that are sentences already
// (an HTTP status line, a message of the ripper's own) are kept.
class RipperErrorText
{
public:
    static QString sentence(const QString &ripperMessage);
};
