// "選択した図形をシーンファイルに保存": the marked figures into a scene file.
#include "kit/CommandKit.h"

OR_COMMAND_EXPORT int Check(int mode, int* counts) {
    if (mode != orModeIdle || !counts) return 1;
    int marked = 0;
    for (int i = 0; i < orCountCount; ++i) marked += counts[i];
    return marked > 0 ? 0 : 1;
}

OR_COMMAND_EXPORT int GetTitle(const char*, char* title, float* colour) {
    kit::copyText(title, "選択した図形をシーンファイルに保存");
    colour[0] = 0.95f;
    colour[1] = 0.95f;
    colour[2] = 0.7f;
    return 0;
}

OR_COMMAND_EXPORT int GetMessage(const char*, char* prompt, char* defaultText) {
    kit::copyText(prompt, "");
    kit::copyText(defaultText, "");
    return orInputSceneFile;
}

OR_COMMAND_EXPORT int Run(int argc, void** argv) {
    if (argc != 1 || !argv || !argv[0]) return orResultNothing;
    std::vector<unsigned> tags;
    for (int cls : {dqCClassStl, dqCClassBlock, dqCClassCone, dqCClassSphere, dqCClassOrigin,
                    dqCClassCutter, dqCClassHolder, dqCClassSpindle})
        for (unsigned t : kit::marked(cls)) tags.push_back(t);
    if (!tags.empty())
        dqSaveTagsMCVFile(unsigned(tags.size()), tags.data(), static_cast<char*>(argv[0]));
    // Saving changes nothing: the figures go back to normal.
    return orResultFinished;
}
