#pragma once

#include <QString>

// Pure text operations that encode what the program knows about the
// directory's pages and about stream addresses. None keeps state.
namespace NSStringEx {
QString trimWhitespace(const QString &s);
QString trimHTML(const QString &s);
QString trimBrackets(const QString &s);
QString trimCluster(const QString &s);
QString trimNBSP(const QString &s);
QString trimQuotes(const QString &s);
QString trimCurrentSong(const QString &s);
QString trimListeners(const QString &s);
QString trimServers(const QString &s);
bool isRootGenre(const QString &s);
QString trimSubGenre(const QString &s);
bool containsString(const QString &s, const QString &t);
QString validGenre(const QString &s);
QString escapeSpaceInURL(const QString &s);
QString trimTuneURL(const QString &s);
QString hyperToIcy(const QString &s);
QString icyToHyper(const QString &s);
// The leading integer of a text, as the platform's intValue reads it:
// leading blanks skipped, an optional sign, digits up to the first other
// character; 0 when there are none. Saturates instead of overflowing.
int intValue(const QString &s);
}
