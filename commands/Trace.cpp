// The trace while it runs or stands: jump to a place of the path, slide
// the tool along the move it has just made, the step count and the timer
// period, clean the trail, end the trace.
#include "kit/LineCommand.h"

namespace {

const kit::Line kLines[] = {
    {"rate", "トレース位置", {0.55f, 0.85f, 0.55f}},
    {"within", "移動内の位置 (%)", {0.55f, 0.85f, 0.55f}},
    {"steps", "トレースステップ数", {0.65f, 0.9f, 0.65f}},
    {"period", "トレース間隔 (ms)", {0.65f, 0.9f, 0.65f}},
    {"clean", "軌跡を消す", {0.75f, 0.95f, 0.75f}},
    {"end", "トレース終了", {0.35f, 0.6f, 0.35f}},
};
// The last step's start and end (tool positions), for "within".
double stepFrom[6], stepTo[6];

bool whileTracing(int mode, const int*) {
    return mode == orModeTraceStopped || mode == orModeTraceRunning;
}

int ask(const kit::Line& line, char* defaultText) {
    const std::string name = line.config;
    if (name == "rate") {
        kit::copyText(defaultText, kit::number(feGetCLTraceRate() * 100.0, 1) + ";0;100;1");
        return orInputLinearSlider;
    }
    if (name == "within") {
        // A trace steps from record end to record end, and the checks look
        // at the tool where it stands: what the tool meets in the middle of
        // a long move shows only when the tool is put there.
        feGetCLTrace(stepTo, nullptr);
        std::memcpy(stepFrom, stepTo, sizeof stepFrom);
        if (feGoCLBackTrace() == 0) {
            feGetCLTrace(stepFrom, nullptr);
            feGoCLNextTrace();
        }
        kit::copyText(defaultText, "100;0;100;1");
        return orInputLinearSlider;
    }
    if (name == "steps") {
        kit::copyText(defaultText,
                      std::to_string(int(kit::intSetting(dqCIntSettingTraceSteps, 1))) + ";1;2;0");
        return orInputScaleSlider;
    }
    if (name == "period") {
        kit::copyText(defaultText, std::to_string(feGetMSecTimer()) + ";1;2;0");
        return orInputScaleSlider;
    }
    return orInputNone;
}

int run(const kit::Line& line, int argc, void** argv) {
    const std::string name = line.config;
    double value = 0;
    const char* text = kit::textArgument(argc, argv);
    if (name == "clean") {
        feCleanCLTrace();
        feSetRefreshedFigure(feGetCLTrace(nullptr, nullptr));
        return orResultNothing;
    }
    if (name == "end") {
        feEndCLTrace();
        feSetStatusType(orModeIdle);
        return orResultIdle;
    }
    if (!text || !kit::readNumber(text, &value)) return orResultRetry;
    if (name == "rate") {
        feSetCLTraceRate(std::fmin(std::fmax(value / 100.0, 0.0), 1.0));
        feSetRefreshedFigure(feGetCLTrace(nullptr, nullptr));
        double position[6];
        feGetCLTrace(position, nullptr);
        feSetToolPos(position);
    } else if (name == "within") {
        const double f = std::fmin(std::fmax(value / 100.0, 0.0), 1.0);
        double at[6];
        for (int i = 0; i < 6; ++i) at[i] = stepFrom[i] + (stepTo[i] - stepFrom[i]) * f;
        feSetToolPos(at);
        feSetViewCommandType(feCmdViewChecks);
    } else if (name == "steps") {
        const long steps = std::lround(std::fmin(std::fmax(value, 1.0), 100000.0));
        dqSetIntListElem(kit::intSettings(), dqCIntSettingTraceSteps, unsigned(steps));
    } else if (name == "period") {
        feSetMSecTimer(int(std::lround(std::fmin(std::fmax(value, 1.0), 60000.0))));
    }
    // The question closes and the trace goes on as it was.
    return kit::intermediate(argc, argv) ? orResultFinished : orResultNothing;
}

} // namespace

const kit::LineCommand kit::command = {
    .lines = kLines, .applies = whileTracing, .ask = ask, .run = run};
