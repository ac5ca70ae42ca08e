// Loading a generated 100 MB NC program as the user waits for it: the
// wall-clock time of dqCreateCLFromNCFile (as the first call of a fresh
// process, and in this process), against a plain fgets loop over the same
// file in the same run, with the CPU times of the load and its memory
// beside it; then the reader alone into a buffer it frees again.
//
// The programs look like CAM output: N numbers, rapids, feeds with F words,
// arcs with I/J, helical arcs with K, comments; the 5-axis variant adds A, B
// and C to the feed moves. They are written to a temporary file at start-up
// and removed at the end.
#include "BenchSupport.h"
#include "korvex.h"
#include "machining/NcReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

constexpr std::size_t kTargetBytes = 100u << 20;
std::string gFiles[2]; // the generated programs, removed at exit

std::string writeProgram(bool fiveAxis) {
    char path[] = "/tmp/ORbenchXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    std::FILE* f = fdopen(fd, "w");
    std::mt19937 rng(fiveAxis ? 5 : 3);
    std::uniform_real_distribution<double> xy(-150.0, 150.0), z(-30.0, 0.0), r(0.5, 20.0),
        ang(-90.0, 90.0), c(0.0, 360.0);
    std::uniform_int_distribution<int> kind(0, 99);

    std::fprintf(f, "%%\nO1000 (GENERATED PROGRAM)\n(TOOL 1 D10 FLAT END MILL)\n");
    std::fprintf(f, "N10 G90 G17 G21 G40 G49 G80\nN20 T1 M06\nN30 S12000 M03\n");
    std::size_t written = 0;
    unsigned n = 40;
    char line[256];
    while (written < kTargetBytes) {
        int k = kind(rng), len;
        if (k < 4) {
            len = std::snprintf(line, sizeof line, "N%u G00 Z5.000\nN%u X%.4f Y%.4f\n", n, n + 10,
                                xy(rng), xy(rng));
            n += 10;
        } else if (k < 6) {
            len = std::snprintf(line, sizeof line, "(PASS %u ROUGHING Z%.3f)\n", n, z(rng));
        } else if (k < 14) {
            len = std::snprintf(line, sizeof line, "N%u G02 X%.4f Y%.4f I%.4f J%.4f F800.\n", n,
                                xy(rng), xy(rng), r(rng), -r(rng));
        } else if (k < 18) {
            len = std::snprintf(line, sizeof line, "N%u G03 X%.4f Y%.4f Z%.4f I%.4f J%.4f K0.\n", n,
                                xy(rng), xy(rng), z(rng), r(rng), r(rng));
        } else if (k < 30) {
            len = fiveAxis ? std::snprintf(line, sizeof line,
                                           "N%u G01 X%.4f Y%.4f Z%.4f A%.3f B%.3f C%.3f F1200.\n",
                                           n, xy(rng), xy(rng), z(rng), ang(rng), ang(rng), c(rng))
                           : std::snprintf(line, sizeof line, "N%u G01 X%.4f Y%.4f Z%.4f F1200.\n",
                                           n, xy(rng), xy(rng), z(rng));
        } else {
            len = fiveAxis
                      ? std::snprintf(line, sizeof line, "N%u X%.4f Y%.4f A%.3f C%.3f\n", n,
                                      xy(rng), xy(rng), ang(rng), c(rng))
                      : std::snprintf(line, sizeof line, "N%u X%.4f Y%.4f\n", n, xy(rng), xy(rng));
        }
        std::fwrite(line, 1, std::size_t(len), f);
        written += std::size_t(len);
        n += 10;
    }
    std::fprintf(f, "M05\nM30\n%%\n");
    std::fclose(f);
    return path;
}

long procStatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string k;
    long v = -1;
    std::string rest;
    while (in >> k) {
        if (k == key) {
            in >> v;
            break;
        }
        std::getline(in, rest);
    }
    return v;
}

// Lets VmHWM measure from now on (Linux: writing 5 resets the peak).
void resetPeakRss() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// CPU time of this thread, kernel time (page faults, reads) included.
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// CPU time of the whole process: the reader's second thread included.
double processSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The CPU times of reads: the calling thread's, and the rest of the
// process's, which is the reader's second thread (nothing else runs here).
// The longer of the two in a read is its critical path, a lower bound of its
// wall time on an otherwise idle machine with a core for each thread (on a
// quiet machine the two agree within a few percent). The headline figures
// are wall time, which is what the user waits for; on a machine shared with
// other jobs they include the waiting for a core, and the CPU figures beside
// them tell the two apart. The sum is the work done.
struct LoadTimes {
    double caller = 0, others = 0, critical = 0;
    void add(double thread, double process) {
        double rest = process > thread ? process - thread : 0.0;
        caller += thread;
        others += rest;
        critical += thread > rest ? thread : rest;
    }
    double total() const { return caller + others; }
};

// The baseline: its CPU time and its wall time.
struct Pass {
    double cpu = 0, wall = 0;
};

Pass fgetsPass(const std::string& path) {
    double t0 = threadSeconds(), w0 = benchsupport::wallSeconds();
    std::FILE* f = std::fopen(path.c_str(), "r");
    char buf[256];
    std::size_t sum = 0;
    while (std::fgets(buf, sizeof buf, f)) sum += static_cast<unsigned char>(buf[0]);
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
    return {threadSeconds() - t0, benchsupport::wallSeconds() - w0};
}

// What one load measured: CPU times of the calling thread and of the whole
// process, wall time, the growth of the peak resident set, the buffer size.
struct LoadRun {
    double thread = 0, process = 0, wall = 0;
    long peakKb = 0;
    std::uint32_t total = 0;
    bool ok = false;
};

LoadRun loadOnce(const std::string& path) {
    LoadRun r;
    long rssBefore = procStatusKb("VmRSS:");
    resetPeakRss();
    double progress = 0;
    double w0 = benchsupport::wallSeconds();
    double t0 = threadSeconds(), p0 = processSeconds();
    unsigned tag = dqCreateCLFromNCFile(const_cast<char*>(path.c_str()), &progress);
    r.thread = threadSeconds() - t0;
    r.process = processSeconds() - p0;
    r.wall = benchsupport::wallSeconds() - w0;
    r.peakKb = procStatusKb("VmHWM:") - rssBefore;
    if (tag) std::memcpy(&r.total, dqGetData(tag), 4);
    r.ok = tag != 0;
    return r;
}

// The load in a child process of its own (benchsupport::inFreshProcess):
// on a virtual machine whose host backs guest memory lazily, first touching
// memory the process has never had can cost several times an ordinary page
// fault (measured here: 40 to 220 ms per 100 MB), and every load of a
// viewer that was just started is such a load.
LoadRun loadInChild(const std::string& path) {
    return benchsupport::inFreshProcess([&] { return loadOnce(path); });
}

// Argument 1: each load in a fresh child process; 0: all loads in this one.
void loadBench(benchmark::State& state, bool fiveAxis) {
    const bool fresh = state.range(0) != 0;
    std::string& path = gFiles[fiveAxis];
    if (path.empty()) path = writeProgram(fiveAxis);
    std::FILE* f = std::fopen(path.c_str(), "r");
    std::fseek(f, 0, SEEK_END);
    double mb = double(std::ftell(f)) / 1e6, bytes = double(std::ftell(f));
    std::fclose(f);
    dqCreateSession();
    fgetsPass(path); // page cache warm for both

    Pass fgets;
    double loadWall = 0, peakRatio = 0, sizeRatio = 0;
    LoadTimes load;
    for (auto _ : state) {
        Pass p = fgetsPass(path);
        fgets.cpu += p.cpu;
        fgets.wall += p.wall;
        LoadRun r = fresh ? loadInChild(path) : loadOnce(path);
        if (!r.ok) {
            state.SkipWithError("the program did not load");
            break;
        }
        loadWall += r.wall;
        load.add(r.thread, r.process);
        state.SetIterationTime(r.wall);
        peakRatio = std::max(peakRatio, r.peakKb * 1024.0 / bytes);
        sizeRatio = r.total / bytes;
    }
    double n = double(state.iterations());
    state.counters["file_MB"] = mb;
    // Wall clock: the load as the user waits for it, against fgets.
    state.counters["fgets_MBps"] = mb * n / fgets.wall;
    state.counters["load_MBps"] = mb * n / loadWall;
    state.counters["load_vs_fgets"] = fgets.wall / loadWall; // target >= 0.5
    // CPU time beside it: the longer thread's, and the two threads' sum.
    state.counters["cpu_MBps"] = mb * n / load.critical;
    state.counters["cpu_vs_fgets_cpu"] = fgets.cpu / load.critical;
    state.counters["work_MBps"] = mb * n / load.total();
    state.counters["peak_mem_vs_file"] = peakRatio; // target <= 3
    state.counters["cl_vs_file"] = sizeRatio;
    dqDestroySession();
}

// The reader proper with its buffer released after each run, so that later
// runs write into memory the process has touched before. Beside the load
// above it separates the reader's own cost from the first touch of fresh
// memory, which on a virtual machine can cost as much as the parsing. The
// argument chooses the reader's way of working (0 one thread, 1 two), so
// that both are seen on a file of the same size.
void readerBench(benchmark::State& state, bool fiveAxis) {
    std::string& path = gFiles[fiveAxis];
    if (path.empty()) path = writeProgram(fiveAxis);
    double bytes = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        std::fseek(f, 0, SEEK_END);
        bytes = double(std::ftell(f));
        std::fclose(f);
    }
    const DQ::NcReadPlan plan =
        state.range(0) ? DQ::NcReadPlan::TwoThreads : DQ::NcReadPlan::OneThread;
    const double start[6] = {0, 0, 100, 0, 0, 0};
    std::free(DQ::readNcFile(path.c_str(), DQ::Resolutions(), start, nullptr, plan).data); // warm
    Pass fgets;
    double readWall = 0;
    LoadTimes read;
    for (auto _ : state) {
        Pass pass = fgetsPass(path);
        fgets.cpu += pass.cpu;
        fgets.wall += pass.wall;
        double w0 = benchsupport::wallSeconds(), t0 = threadSeconds(), p0 = processSeconds();
        DQ::ClBufferBlock block =
            DQ::readNcFile(path.c_str(), DQ::Resolutions(), start, nullptr, plan);
        double t = threadSeconds() - t0, p = processSeconds() - p0,
               w = benchsupport::wallSeconds() - w0;
        read.add(t, p);
        readWall += w;
        state.SetIterationTime(w);
        std::free(block.data);
    }
    double n = double(state.iterations()), mb = bytes / 1e6;
    state.counters["fgets_MBps"] = mb * n / fgets.wall;
    state.counters["read_MBps"] = mb * n / readWall;
    state.counters["read_vs_fgets"] = fgets.wall / readWall;
    state.counters["cpu_MBps"] = mb * n / read.critical;
    state.counters["cpu_vs_fgets_cpu"] = fgets.cpu / read.critical;
    state.counters["work_MBps"] = mb * n / read.total();
}

void BM_NcLoad3Axis(benchmark::State& state) { loadBench(state, false); }
void BM_NcLoad5Axis(benchmark::State& state) { loadBench(state, true); }

// Each load keeps its path in the store (data blocks are never freed), so
// the iteration count is fixed and small. Argument 1 runs each load in a
// fresh process (see loadInChild), 0 all of them in this one.
BENCHMARK(BM_NcLoad3Axis)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcLoad5Axis)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_NcRead3Axis(benchmark::State& state) { readerBench(state, false); }
void BM_NcRead5Axis(benchmark::State& state) { readerBench(state, true); }
BENCHMARK(BM_NcRead3Axis)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcRead5Axis)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nLoads through dqCreateCLFromNCFile, wall clock (/1 the first call of a fresh "
                "process, /0 in this process), against fgets wall; CPU beside:\n");
    for (const char* name :
         {"BM_NcLoad3Axis/1/", "BM_NcLoad3Axis/0/", "BM_NcLoad5Axis/1/", "BM_NcLoad5Axis/0/"})
        reporter.printCounters(name, {"load_MBps", "fgets_MBps", "load_vs_fgets", "cpu_MBps",
                                      "cpu_vs_fgets_cpu", "peak_mem_vs_file"});
    std::printf("The reader alone (/0 one thread, /1 two):\n");
    for (const char* name :
         {"BM_NcRead3Axis/0/", "BM_NcRead3Axis/1/", "BM_NcRead5Axis/0/", "BM_NcRead5Axis/1/"})
        reporter.printCounters(
            name, {"read_MBps", "fgets_MBps", "read_vs_fgets", "cpu_MBps", "cpu_vs_fgets_cpu"});
    benchmark::Shutdown();
    for (const std::string& f : gFiles)
        if (!f.empty()) std::remove(f.c_str());
    return 0;
}
