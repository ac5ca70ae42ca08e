// Shared pieces of the benchmarks: a console reporter that also remembers
// each run's rate so the program can print ratios against a baseline that
// was measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <initializer_list>
#include <string>

namespace benchsupport {

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
            for (const auto& [key, counter] : r.counters) counters[r.benchmark_name()][key] = counter.value;
        }
    }
    // Prints "<name>: <rate> per second, <ratio> x <baseline>".
    // Names match by prefix, so "BM_Read/0" finds "BM_Read/0/min_time:2.000".
    std::map<std::string, double>::const_iterator find(const std::string& name) const {
        auto it = rates.lower_bound(name);
        return it != rates.end() && it->first.compare(0, name.size(), name) == 0 ? it : rates.end();
    }
    void printRatio(const std::string& name, const std::string& baseline) const {
        auto a = find(name), b = find(baseline);
        if (a == rates.end() || b == rates.end()) return;
        std::printf("%-36s %14.0f /s  = %.2f x %s\n", name.c_str(), a->second,
                    a->second / b->second, baseline.c_str());
    }
    // Prints "<name>: key=value ..." for the named counters of a run.
    void printCounters(const std::string& name, std::initializer_list<const char*> keys) const {
        auto run = counters.lower_bound(name);
        if (run == counters.end() || run->first.compare(0, name.size(), name) != 0) return;
        std::printf("%-36s", name.c_str());
        for (const char* key : keys) {
            auto v = run->second.find(key);
            if (v != run->second.end())
                std::printf(v->second >= 1000 ? " %s=%.0f" : " %s=%.2f", key, v->second);
        }
        std::printf("\n");
    }
    std::map<std::string, double> rates;
    std::map<std::string, std::map<std::string, double>> counters;
};

} // namespace benchsupport
