#ifndef VORSO_BENCH_TIMING_H
#define VORSO_BENCH_TIMING_H
// Timing helpers of the benchmarks: a run's time in milliseconds and the median of several.
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>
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

// The median of <times> runs of f, in milliseconds.
inline double medianMs(int times, const std::function<void()>& f)
{
    QList<double> v;
    for (int i = 0; i < times; ++i)
        v << ms(f);
    return median(v);
}

// One measure beside its bare baseline: "<what> <program> ms   bare <bare> ms   x<ratio>",
// followed by "   (<goal>)" when the measure has a goal.
inline void beside(QTextStream& out, const QString& what, double program, double bare, int width = 44, int decimals = 1,
                   const QString& goal = {})
{
    out << QStringLiteral("%1 %2 ms   bare %3 ms   x%4")
               .arg(what, -width)
               .arg(program, 9, 'f', decimals)
               .arg(bare, 8, 'f', decimals)
               .arg(bare > 0 ? program / bare : 0, 0, 'f', 2);
    if (!goal.isEmpty())
        out << QStringLiteral("   (%1)").arg(goal);
    out << '\n';
    out.flush();
}

} // namespace bench

#endif
