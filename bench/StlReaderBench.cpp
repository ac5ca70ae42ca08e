// Loading an STL model as the user waits for it: dqCreateSTLFromFile into a
// fresh session, in wall-clock time, for a 1 000 000-triangle binary file and
// a 200 000-triangle ASCII file. Each load is measured three ways:
//   place 0  in this process, each load in a new session (the memory the
//            last load freed is at hand again);
//   place 1  as the first call of a fresh process (a newly started viewer);
//   place 2  the same, right after another process has written and freed
//            several gigabytes (the user closed another large program), so
//            that the load cannot count on memory, or huge pages, that the
//            system has at hand.
// Beside it, in the same run: a plain fread of the same file, assimp's
// import of it (when assimp is installed) in the same three places, and the
// reader alone into a buffer it frees again (the inner figure).
//
// ORVANE_BENCH_FREE_MB sets how much the other process frees (4096 MB).
#include "BenchSupport.h"
#include "korvex.h"
#include "shapes/StlReader.h"

#ifdef ORVANE_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using benchsupport::wallSeconds;

std::string makeFile(const char* suffix, bool binary, unsigned triangles) {
    std::string path = std::string("/tmp/orvane-bench-") + std::to_string(getpid()) + suffix;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-500.0f, 500.0f);
    if (binary) {
        char header[80] = "benchmark part";
        std::fwrite(header, 1, 80, f);
        std::fwrite(&triangles, 4, 1, f);
        for (unsigned i = 0; i < triangles; ++i) {
            float v[12];
            for (float& x : v) x = coord(rng);
            std::fwrite(v, 4, 12, f);
            std::fwrite("\0", 1, 2, f);
        }
    } else {
        std::fprintf(f, "solid benchmark part\n");
        for (unsigned i = 0; i < triangles; ++i) {
            std::fprintf(f, "  facet normal %e %e %e\n    outer loop\n", coord(rng) / 500,
                         coord(rng) / 500, coord(rng) / 500);
            for (int k = 0; k < 3; ++k)
                std::fprintf(f, "      vertex %e %e %e\n", coord(rng), coord(rng), coord(rng));
            std::fprintf(f, "    endloop\n  endfacet\n");
        }
        std::fprintf(f, "endsolid benchmark part\n");
    }
    std::fclose(f);
    return path;
}

struct Files {
    std::string binary = makeFile("-binary.stl", true, 1000000);
    std::string ascii = makeFile("-ascii.stl", false, 200000);
    ~Files() {
        unlink(binary.c_str());
        unlink(ascii.c_str());
    }
};
Files* files;

double sizeOf(const std::string& path) {
    struct stat st;
    stat(path.c_str(), &st);
    return static_cast<double>(st.st_size);
}

const std::string& pick(int which) { return which ? files->ascii : files->binary; }

std::size_t freedBytes() {
    const char* text = std::getenv("ORVANE_BENCH_FREE_MB");
    const long mb = text ? std::strtol(text, nullptr, 10) : 0;
    return std::size_t(mb > 0 ? mb : 4096) << 20;
}

// The page faults and the CPU time (user and kernel) of this process.
struct Usage {
    long faults = 0;
    double cpu = 0;
};

Usage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](timeval t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return {u.ru_minflt, seconds(u.ru_utime) + seconds(u.ru_stime)};
}

// One timed call: its wall time, and beside it the CPU time and the page
// faults it took (on a machine shared with other jobs the wall time also
// holds the waiting for a core; the CPU time does not).
struct Timed {
    double wall = 0, cpu = 0;
    long faults = 0;
    bool ok = false;
};

template <class Call> Timed timeCall(Call call) {
    Timed t;
    const Usage u0 = usage();
    const double w0 = wallSeconds();
    t.ok = call();
    t.wall = wallSeconds() - w0;
    const Usage u1 = usage();
    t.cpu = u1.cpu - u0.cpu;
    t.faults = u1.faults - u0.faults;
    return t;
}

// The sums over a benchmark's calls.
struct Totals {
    double wall = 0, cpu = 0, faults = 0;
    void add(const Timed& t) {
        wall += t.wall;
        cpu += t.cpu;
        faults += double(t.faults);
    }
};

// The call in the place the benchmark's second argument names (see the top).
template <class Call> Timed timeIn(int place, Call call) {
    if (place == 0) return timeCall(call);
    if (place == 2) benchsupport::freeLotsOfMemory(freedBytes());
    return benchsupport::inFreshProcess([&] { return timeCall(call); });
}

void report(benchmark::State& state, const std::string& path, const Totals& t) {
    const double bytes = sizeOf(path), n = double(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(n * bytes));
    state.counters["MB/s"] = bytes * n / t.wall / 1e6;
    state.counters["cpu_ms"] = 1e3 * t.cpu / n;
    state.counters["faults"] = t.faults / n;
}

// The user's load: the public call into a new session.
void BM_StlLoad(benchmark::State& state) {
    const std::string& path = pick(static_cast<int>(state.range(0)));
    const int place = static_cast<int>(state.range(1));
    Totals totals;
    for (auto _ : state) {
        dqCreateSession();
        Timed t = timeIn(place, [&] { return dqCreateSTLFromFile(path.c_str(), nullptr) != 0; });
        dqDestroySession();
        if (!t.ok) {
            state.SkipWithError("the model did not load");
            break;
        }
        state.SetIterationTime(t.wall);
        totals.add(t);
    }
    report(state, path, totals);
}

// The reader alone, into a buffer it frees again.
void BM_StlRead(benchmark::State& state) {
    const std::string& path = pick(static_cast<int>(state.range(0)));
    Totals totals;
    for (auto _ : state) {
        Timed t = timeCall([&] {
            DQ::StlBuffer stl;
            double progress = 0;
            const bool ok = DQ::readStl(path.c_str(), &progress, stl);
            std::free(stl.data);
            return ok;
        });
        if (!t.ok) {
            state.SkipWithError("read failed");
            break;
        }
        state.SetIterationTime(t.wall);
        totals.add(t);
    }
    report(state, path, totals);
}

void BM_Fread(benchmark::State& state) {
    const std::string& path = pick(static_cast<int>(state.range(0)));
    static char chunk[1 << 20];
    Totals totals;
    for (auto _ : state) {
        Timed t = timeCall([&] {
            std::FILE* f = std::fopen(path.c_str(), "rb");
            while (std::fread(chunk, 1, sizeof chunk, f) == sizeof chunk) {
            }
            std::fclose(f);
            return true;
        });
        state.SetIterationTime(t.wall);
        totals.add(t);
    }
    report(state, path, totals);
}

#ifdef ORVANE_HAVE_ASSIMP
void BM_Assimp(benchmark::State& state) {
    const std::string& path = pick(static_cast<int>(state.range(0)));
    const int place = static_cast<int>(state.range(1));
    Totals totals;
    for (auto _ : state) {
        Timed t = timeIn(place, [&] {
            Assimp::Importer importer;
            return importer.ReadFile(path, 0) != nullptr;
        });
        if (!t.ok) {
            state.SkipWithError("assimp failed");
            break;
        }
        state.SetIterationTime(t.wall);
        totals.add(t);
    }
    report(state, path, totals);
}
#endif

// The loads in a fresh process are few and of a fixed count: each one forks,
// and the third place first writes and frees several gigabytes.
void places(benchmark::internal::Benchmark* b) {
    b->ArgNames({"ascii", "place"})->UseManualTime()->Unit(benchmark::kMillisecond);
}
void placeArgs(benchmark::internal::Benchmark* b, int place) {
    b->Args({0, place})->Args({1, place});
}

BENCHMARK(BM_Fread)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ascii")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK(BM_StlRead)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ascii")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK(BM_StlLoad)->Apply(places)->Apply([](auto* b) { placeArgs(b, 0); }) -> MinTime(1);
BENCHMARK(BM_StlLoad)
    ->Apply(places)
    ->Apply([](auto* b) {
        placeArgs(b, 1);
        placeArgs(b, 2);
    }) -> Iterations(3);
#ifdef ORVANE_HAVE_ASSIMP
BENCHMARK(BM_Assimp)->Apply(places)->Apply([](auto* b) { placeArgs(b, 0); }) -> MinTime(1);
BENCHMARK(BM_Assimp)
    ->Apply(places)
    ->Apply([](auto* b) {
        placeArgs(b, 1);
        placeArgs(b, 2);
    }) -> Iterations(3);
#endif

void printLine(const benchsupport::RateReporter& r, const std::string& name,
               const std::string& fread, const std::string& assimp) {
    auto a = r.find(name);
    if (a == r.rates.end()) return;
    std::printf("  %-28s %7.0f MB/s", name.c_str(), a->second / 1e6);
    auto f = r.find(fread);
    if (f != r.rates.end()) std::printf("  = %.2f x fread", a->second / f->second);
    auto s = assimp.empty() ? r.rates.end() : r.find(assimp);
    if (s != r.rates.end()) std::printf(", %.2f x assimp", a->second / s->second);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Files made;
    files = &made;
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* places[] = {"in this process", "first call of a fresh process",
                            "fresh process after another freed memory"};
    for (int ascii : {0, 1}) {
        std::printf("\n%s, wall clock (place %d, %d, %d = %s; %s; %s):\n",
                    ascii ? "ASCII STL, 200 000 triangles" : "Binary STL, 1 000 000 triangles", 0,
                    1, 2, places[0], places[1], places[2]);
        const std::string a = "/ascii:" + std::to_string(ascii);
        for (int place : {0, 1, 2}) {
            const std::string p = a + "/place:" + std::to_string(place) + "/";
            printLine(reporter, "BM_StlLoad" + p, "BM_Fread" + a + "/", "BM_Assimp" + p);
        }
        printLine(reporter, "BM_StlRead" + a + "/", "BM_Fread" + a + "/", "");
    }
    benchmark::Shutdown();
}
