#pragma once

// The median of a run's samples (0 for none): what the paired benchmarks report, so that one
// disturbed pair on a shared machine does not move the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A benchmark's samples by counter name, each counter reported as the median of its samples.
class MedianCounters {
public:
    void add(const std::string &name, double value) { m_samples[name].push_back(value); }
    void report(benchmark::State &state) const
    {
        for (const auto &[name, samples] : m_samples)
            state.counters[name] = median(samples);
    }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

} // namespace benchsupport
