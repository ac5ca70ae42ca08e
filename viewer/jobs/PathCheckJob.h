// The whole-program check as a background job: the tool swept along every
// move of one CL path against the visible models, on the worker thread, in
// an OpenGL context of the worker's own that shares the views' display
// lists. What it found waits here until the window collects the job.
#pragma once

#include <fendal.h>

#include <memory>
#include <string>
#include <vector>

class QOffscreenSurface;

class PathCheckJob {
public:
    struct Finding {
        feCLCheckFinding move{};
        unsigned line = 0; // the NC line, 0 when not known
        std::string block; // its text
    };

    // GUI thread: the surface the worker's context draws on can only be
    // made there.
    PathCheckJob(unsigned pathTag, unsigned switches);
    // GUI thread, after the worker has ended.
    ~PathCheckJob();
    PathCheckJob(const PathCheckJob&) = delete;
    PathCheckJob& operator=(const PathCheckJob&) = delete;

    // Worker thread: runs the check with progress in the cell (a value
    // below -1.0 written there stops it). 0 when the path was checked to
    // its end; -1 with *reason set when it was stopped or could not run.
    int run(double* progress, std::string* reason);

    unsigned pathTag() const { return m_pathTag; }
    unsigned moves() const { return m_moves; }
    const std::vector<Finding>& findings() const { return m_findings; }

private:
    unsigned m_pathTag;
    unsigned m_switches;
    unsigned m_moves = 0;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::vector<Finding> m_findings;
};
