// Shared pieces of the benchmarks: a console reporter that also remembers
// each run's rate so the program can print ratios against a baseline that
// was measured in the same run; wall-clock timing; running a call as the
// first large piece of work of a fresh process, also right after another
// process has freed a lot of memory.
#pragma once

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

extern char** environ;

namespace benchsupport {

// Runs a program (args[0] is its path) with its output thrown away and
// waits for it; its exit code, or -1 when it did not start or end normally.
inline int runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the user waits for is wall-clock time.
inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs f in a child process of its own, which exits afterwards, and returns
// what f returned there (a trivially copyable value, sent back through a
// pipe); a value-initialised result when the child failed. The store keeps
// every loaded block for the life of the process, so in one process each
// further large load writes into memory the process has never had; a fresh
// process for each call measures every call as the first large piece of
// work of a newly started viewer, the same each time. Nothing in the parent
// may hold a thread that the child would need.
template <class F> auto inFreshProcess(F f) -> decltype(f()) {
    using Result = decltype(f());
    static_assert(std::is_trivially_copyable_v<Result>);
    int fds[2];
    if (pipe(fds) != 0) return Result{};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Result{};
    }
    if (pid == 0) {
        close(fds[0]);
        const Result r = f();
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == ssize_t(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    Result r{};
    std::size_t got = 0;
    while (got < sizeof r) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&r) + got, sizeof r - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    if (got != sizeof r) r = Result{};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

// A child process that takes `bytes` of fresh memory, writes every page of
// it and exits: afterwards the system has just had a lot of memory freed,
// as after the user closed another large program or file. On a virtual
// machine whose host takes freed guest memory back, the next large block
// any process touches first has to be backed by the host again.
inline void freeLotsOfMemory(std::size_t bytes) {
    inFreshProcess([bytes] {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        const long page = sysconf(_SC_PAGESIZE);
        for (std::size_t i = 0; i < bytes; i += std::size_t(page))
            static_cast<volatile char*>(p)[i] = 1;
        munmap(p, bytes);
        return true;
    });
}

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) rates[r.benchmark_name()] = it->second.value;
            for (const auto& [key, counter] : r.counters)
                counters[r.benchmark_name()][key] = counter.value;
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

// Times work as the first of a fresh process for each iteration of a
// benchmark with manual time: work runs in a child of its own and returns
// the seconds it measured there, or a value <= 0 when it failed.
template <class Work> void timeEachInFreshProcess(benchmark::State& state, Work work) {
    for (auto _ : state) {
        const double seconds = inFreshProcess(work);
        if (seconds <= 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace benchsupport
