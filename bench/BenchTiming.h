#ifndef VORSO_BENCH_TIMING_H
#define VORSO_BENCH_TIMING_H
// Timing helpers of the benchmarks: a run's time in milliseconds and the median of several.
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

namespace bench {

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

inline double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace bench

#endif
