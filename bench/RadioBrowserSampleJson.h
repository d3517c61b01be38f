#pragma once

#include <QByteArray>

// Stations as Radio Browser sends them, made up for the benchmarks: the
// field order and kinds of the real server; names, tags and addresses of
// realistic lengths, some non-ASCII. Station i is always the same.
namespace RadioBrowserSampleJson {
QByteArray station(int i);
// A JSON array of stations first .. first + count - 1, one answer page.
QByteArray page(int first, int count);
}
