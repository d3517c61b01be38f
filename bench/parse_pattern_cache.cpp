// The station pattern over every line of a generated 10,000-station listing,
// with the compiled-pattern cache and compiling on every call.
#include "PatternExtraction.h"
#include "ResultPageText.h"
#include "StationWalk.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Runs a matcher handed in as a callable over a list of lines and gives the highest rate of its
// rounds, so a round slowed by other work on the machine does not count. main hands the same lines
// and pattern to both matchers, then prints their rates and the quotient. The match counts come
// back through a pointer, so the output shows whether the two agree.
template <typename Match>
double bestLinesPerSecond(const QStringList &lines, const QString &pattern, int rounds, Match match, int *found)
{
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        // Reset for each round, so found ends up with the last round's matches, not the sum over
        // the rounds.
        int n = 0;
        QElapsedTimer timer;
        timer.start();
        for (const QString &line : lines)
            n += match(line, pattern).isNull() ? 0 : 1;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        best = std::max(best, double(lines.size()) / seconds);
        *found = n;
    }
    return best;
}

} // namespace

int main()
{
    const QString listing = ResultPageText::page(ResultPageText::stations(QStringLiteral("Jazz"), 1, 10000), 1, 100);
    const QStringList lines = listing.split(QLatin1Char('\n'));
    const QString pattern = QString::fromLatin1(StationWalk::kStationPattern);

    int cachedFound = 0;
    int uncachedFound = 0;
    const double cached = bestLinesPerSecond(lines, pattern, 5, [](const QString &s, const QString &p) {
        return parseWithPattern(s, p);
    }, &cachedFound);
    // Three rounds against five still compare, since each figure is the rate of a single round.
    const double uncached = bestLinesPerSecond(lines, pattern, 3, [](const QString &s, const QString &p) {
        return PatternExtraction::parseWithPatternUncached(s, p);
    }, &uncachedFound);

    std::printf("station pattern over %lld lines (%d stations, %.1f MB), best of runs\n",
                static_cast<long long>(lines.size()), cachedFound, double(listing.toUtf8().size()) / 1e6);
    std::printf("  cached   (parseWithPattern):          %12.0f lines/s  (%d matches)\n", cached, cachedFound);
    std::printf("  uncached (parseWithPatternUncached):  %12.0f lines/s  (%d matches)\n", uncached, uncachedFound);
    std::printf("  ratio cached/uncached:                %12.1f x\n", cached / uncached);
    return 0;
}
