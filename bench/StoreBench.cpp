// Store throughput: appending entries, journaled changes between marks, and
// the undo and redo of those changes.
//
// The cost of a journaled change must not grow with the number of changes
// since the last mark, so the changes are measured at two sizes and the
// per-change rates printed as a ratio (near 1 when bounded, near 0.1 when the
// cost grows linearly).
#include "BenchSupport.h"
#include "korvex.h"

#include <chrono>
#include <vector>

namespace {

void BM_AddData(benchmark::State& state) {
    const unsigned n = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        dqCreateSession();
        state.ResumeTiming();
        for (unsigned i = 0; i < n; ++i)
            benchmark::DoNotOptimize(dqAddData(dqCClassDouble, 0, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * n);
    dqDestroySession();
}

// n journaled changes between two marks, then one undo and one redo. Each
// phase is timed on its own; the benchmark's rate is that of the changes,
// and the undo and the redo are reported as records replayed per second.
void changes(benchmark::State& state, bool distinct) {
    const unsigned n = static_cast<unsigned>(state.range(0));
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double setTime = 0, undoTime = 0, redoTime = 0;
    int undone = 0, redone = 0;
    for (auto _ : state) {
        dqCreateSession();
        std::vector<unsigned> tags(distinct ? n : 1);
        for (auto& t : tags) t = dqAddData(dqCClassDouble, 0, nullptr);
        std::vector<void*> blocks(n);
        for (unsigned i = 0; i < n; ++i) {
            double v = i + 1;
            blocks[i] = dqCreateData(&v, sizeof v);
        }
        dqSetMark();
        auto t0 = Clock::now();
        for (unsigned i = 0; i < n; ++i) dqSetData(tags[distinct ? i : 0], blocks[i]);
        dqSetMark();
        auto t1 = Clock::now();
        int count;
        undone = dqDoToMark(dqGetUndoMark(), 0, &count, nullptr);
        auto t2 = Clock::now();
        redone = dqDoToMark(dqGetRedoMark(), 0, &count, nullptr);
        auto t3 = Clock::now();
        setTime += seconds(t1 - t0);
        undoTime += seconds(t2 - t1);
        redoTime += seconds(t3 - t2);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double it = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["undo_records"] = undone;
    state.counters["undo_ms"] = 1e3 * undoTime / it;
    state.counters["redo_ms"] = 1e3 * redoTime / it;
    state.counters["undo_rec_per_s"] = undone * it / undoTime;
    state.counters["redo_rec_per_s"] = redone * it / redoTime;
    dqDestroySession();
}

void BM_SetDataDistinctTags(benchmark::State& state) { changes(state, true); }
void BM_SetDataOneTag(benchmark::State& state) { changes(state, false); }

BENCHMARK(BM_AddData)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetDataDistinctTags)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataOneTag)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nRates (per-change cost bounded when the 100000 run is near 1 x the 10000 run):\n");
    reporter.printRatio("BM_AddData/1000000", "BM_AddData/1000000");
    reporter.printRatio("BM_SetDataDistinctTags/100000", "BM_SetDataDistinctTags/10000");
    reporter.printRatio("BM_SetDataOneTag/100000", "BM_SetDataOneTag/10000");
    std::printf("\nUndo and redo after the 100000 changes (one dqDoToMark each):\n");
    for (const char* name : {"BM_SetDataDistinctTags/100000", "BM_SetDataOneTag/100000"})
        reporter.printCounters(
            name, {"undo_records", "undo_ms", "undo_rec_per_s", "redo_ms", "redo_rec_per_s"});
    benchmark::Shutdown();
}
