#pragma once

#include <QElapsedTimer>

#include <algorithm>

// The best wall-clock time of `rounds` runs, in milliseconds: the figure
// least disturbed by whatever else the machine is doing.
template <typename Run>
double bestMs(int rounds, Run run)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
