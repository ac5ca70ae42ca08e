// A progress bar on stderr for long runs: it appears only once a run has
// taken more than a second, only when stderr is a terminal (so logs and
// pipes stay clean), and is redrawn at most ten times a second.
#pragma once

#include <chrono>

class ProgressBar {
public:
    explicit ProgressBar(const char* what);
    ~ProgressBar(); // clears the bar
    void update(unsigned done, unsigned total);

private:
    using Clock = std::chrono::steady_clock;
    const char* what_;
    bool terminal_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point last_;
};
