#pragma once

#include <QString>

// The name an icon address is kept under, on disk and in the failures
// file: a SHA-256 of the address in hex, so that no address (which may
// carry tokens) shows in a file name.
namespace IconKey {
QString of(const QString &address);
// Whether a name is one of those keys (64 lower-case hex digits).
bool isKey(QStringView name);
} // namespace IconKey
