#pragma once

#include <QString>

// The paths and queries Tunora asks Radio Browser, relative to a server's
// base address. Values go in the query, percent-encoded, never in the path:
// tags hold "/" ("r&b/urban"), and "+" would read as a blank.
namespace RadioBrowserQuery {

inline constexpr int kPageSize = 1000;

QString tags(int limit);
QString stats();
// A station search ending in "&" so that a page's limit and offset follow.
QString stationsWithTag(const QString &tag);
QString stationsNamed(const QString &text);
// The whole list in one order ("clickcount", "votes"), most first.
QString stationsBy(const QString &order);
QString page(const QString &search, int limit, int offset);
// Where a station's click is counted, its uuid to be appended.
QString clickPath();

}
