/*
 * Each update rewrites one stderr line in place after a carriage return; the destructor erases it
 * with 72 spaces between carriage returns, and only if a bar was drawn.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

ProgressBar::ProgressBar(const char* what)
    : what_(what), terminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}

ProgressBar::~ProgressBar() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 72, "");
}

void ProgressBar::update(unsigned done, unsigned total) {
    if (!terminal_ || total == 0) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::seconds(1)) return;
    // The final call, where done reaches total, skips the 100 ms wait so the bar always ends full.
    if (shown_ && now - last_ < std::chrono::milliseconds(100) && done < total) return;
    last_ = now;
    shown_ = true;
    constexpr int kWidth = 30;
    const int filled = int(double(done) / total * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r%s [%s] %3u%% %u/%u", what_, bar, unsigned(100.0 * done / total), done,
                 total);
    std::fflush(stderr);
}
