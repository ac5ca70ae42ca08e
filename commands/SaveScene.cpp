// "選択した図形をシーンファイルに保存": the marked figures into a scene file.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {{"save", "選択した図形をシーンファイルに保存", {0.95f, 0.95f, 0.7f}}};

// Every count slot is summed, so the command applies when idle with anything marked of any counted
// kind.
bool anyMarked(int mode, const int* counts) {
    if (mode != orModeIdle || !counts) return false;
    int marked = 0;
    for (int i = 0; i < orCountCount; ++i) marked += counts[i];
    return marked > 0;
}

// The scene file chosen here arrives in run as its single argument, argv[0].
int ask(const kit::Line&, char*) { return orInputSceneFile; }

int run(const kit::Line&, int argc, void** argv) {
    if (argc != 1 || !argv || !argv[0]) return orResultNothing;
    std::vector<unsigned> tags;
    // Only these eight classes are gathered from the marked figures.
    for (int cls : {dqCClassStl, dqCClassBlock, dqCClassCone, dqCClassSphere, dqCClassOrigin,
                    dqCClassCutter, dqCClassHolder, dqCClassSpindle})
        for (unsigned t : kit::marked(cls)) tags.push_back(t);
    // When none of them are marked, no file is written, but the command still finishes.
    if (!tags.empty())
        dqSaveTagsMCVFile(unsigned(tags.size()), tags.data(), static_cast<char*>(argv[0]));
    // Saving changes nothing: the figures go back to normal.
    return orResultFinished;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = anyMarked, .ask = ask, .run = run};
