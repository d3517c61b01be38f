#pragma once

#include <QByteArrayView>
#include <QString>

// The whole first match of a Perl-compatible pattern in one line of text, or
// a null string when there is none or the engine reported an error. Compiled
// patterns are kept per thread and reused; the results are the same as
// compiling on every call, diagnostics included.
QString parseWithPattern(const QString &subject, const QString &pattern);
// The same over UTF-8 bytes; invalid UTF-8 never matches part of a character.
QString parseWithPattern(QByteArrayView subjectUtf8, const QByteArray &patternUtf8);

namespace PatternExtraction {
inline constexpr int kOvectorSize = 69; // whole match + 22 groups, as integers
inline constexpr int kMaxGroups = 22;
// For comparison only: compiles the pattern anew for this one call.
QString parseWithPatternUncached(const QString &subject, const QString &pattern);
}
