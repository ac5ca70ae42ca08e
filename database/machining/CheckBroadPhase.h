// The broad phase of the checks: which parts of the scene's models can come
// near enough to the tool part during one move to be found by the check. A
// check with no candidate has its answer, "nothing met", before any
// rendering; with candidates, only they are drawn and only the pixels their
// swept boxes can cover are read back and compared.
#pragma once

#include "machining/CheckRegion.h"
#include "machining/InterferenceModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DQ {

// On by default. Off, the checks take the plain path that renders every
// model into the whole window; tests and benchmarks compare the two. The
// environment variable ORVANE_CHECK_PATH=reference starts a process with it
// off, so that whole programs (orvane-cli) can be timed both ways.
void setCheckBroadPhase(bool on);
bool checkBroadPhase();

// What of the tool frame a model must reach for the check to find
// something. The run counts a pixel when the tool part covers it and the
// model's depth there is at most the tool's; the model's depth is the
// least of its fragments', so a fragment can only count where the tool
// covers its pixel and no deeper than the tool's lowest point. That is the
// tool part's shadow: within its largest radius of the axis, from its
// lowest point up (where depth falls upwards, as it does unless odd margins
// turn the region over), all inside the view volume. Slack widens it by more than
// any rounding of OpenGL's transforms, snapping and depth quantisation.
struct CheckReach {
    double lo[3], hi[3]; // the shadow's box, slack included
    double radius;       // the tool part's largest radius, slack included
    double ndcPerUnit;   // tool-frame x or y to normalised device units
    bool none;           // the tool part draws nothing: no pixel can count
};

// The reach of the check for its region, drawn in a viewport of `pixels`
// columns.
CheckReach checkReach(CheckKind kind, const CheckRegion& region, int pixels);

// The models, and for STL models the triangles, whose swept volume between
// the two ends of a move can reach the tool part's shadow.
struct CheckCandidates {
    struct Figure {
        unsigned tag;
        bool whole;        // draw the figure as it is (not an STL, or its reach unknown)
        std::size_t first; // else its triangles are triangles[first, first + count)
        std::size_t count;
    };
    std::vector<Figure> figures;
    std::vector<std::uint32_t> triangles;
    // The tool-frame x and y that the candidates' swept boxes cover, within
    // the reach; `everywhere` when some candidate's reach is not known.
    double lo[2], hi[2];
    bool everywhere;

    bool empty() const { return figures.empty(); }
};

// Fills out with the candidates of every shown model of the scene, in tag
// order. Trees over the STL models' triangles are built on first use and
// kept while the model's data and placement stay the same.
void findCandidates(const MoveFrames& frames, const CheckReach& reach, CheckCandidates& out);

// The rectangle (x, y, width, height) of the viewport that can receive the
// candidates' fragments: their box in window pixels, widened by a pixel on
// every side and held to the viewport. False when it is empty.
bool candidatePixels(const CheckCandidates& c, const CheckReach& reach, const int* viewport,
                     int* rect);

// Draws the candidates swept between the two ends of the move through the
// session's drawing context in sweep mode, as the interference model draws
// the whole scene.
void drawCandidates(const CheckCandidates& c, const MoveFrames& frames);

// How many STL models have a tree kept (for tests).
std::size_t keptTrees();

} // namespace DQ
