// dqWalkCLMoves: the moves of a CL path with the sub-steps the path drawing
// cuts them into, for callers that judge a path move by move (collision
// checks over a whole program) and must see exactly what is drawn.
#include "korvex.h"
#include "machining/ClDrawSettings.h"
#include "machining/ClMoveSubdivision.h"
#include "machining/ClWalk.h"
#include "machining/TraceCursor.h"

#include <new>
#include <vector>

using namespace DQ;

namespace {

class MoveStepWalk final : public ClWalkVisitor, public ClPoseSink {
public:
    MoveStepWalk(const ClSubdivision& steps, dqCLMoveVisitor visitor, void* user)
        : steps_(steps), visitor_(visitor), user_(user) {}

    void visit(const ClWalkStep& step) override {
        // The walk itself cannot be left early; once stopped, the rest of
        // the records only pass by.
        if (stopped_ || step.initial) return;
        const MoveCode code = splitMoveCode(step.code);
        poses_.clear();
        subdivideMove(step.previous, step.current, code, steps_, *this);
        if (failed_) {
            stopped_ = true;
            return;
        }
        ++count_;
        if (!visitor_) return;
        gqCCLMove move{};
        move.index = count_;
        move.offset = step.offset;
        move.code = step.code;
        move.motion = code.motion;
        for (int i = 0; i < 6; ++i) move.start[i] = step.previous.v[i];
        move.count = static_cast<unsigned>(poses_.size() / 6);
        move.steps = poses_.data();
        if (visitor_(&move, user_) != 0) stopped_ = true;
    }

    void pose(const ClPose6& p) override {
        if (failed_) return;
        try {
            poses_.insert(poses_.end(), p.v, p.v + 6);
        } catch (const std::bad_alloc&) {
            failed_ = true; // nothing may escape the export
        }
    }

    unsigned count() const { return count_; }

private:
    ClSubdivision steps_;
    dqCLMoveVisitor visitor_;
    void* user_;
    std::vector<double> poses_;
    unsigned count_ = 0;
    bool stopped_ = false;
    bool failed_ = false;
};

} // namespace

DQ_API unsigned int dqWalkCLMoves(unsigned int tag, dqCLMoveVisitor visitor, void* user) {
    const ClBuffer buffer = pathBuffer(tag);
    if (!buffer.valid()) return 0;
    // The same steps and shift type the drawing reads, so every sub-step
    // handed out is a vertex of the drawn path.
    const ClDrawSettings settings = loadClDrawSettings(tag);
    const ClSubdivision steps{settings.params[kParamArcStep], settings.params[kParamRotaryStep],
                              settings.shiftType};
    MoveStepWalk walk(steps, visitor, user);
    // The whole path, wherever a trace stands.
    walkClPath(buffer, walkRange(nullptr, buffer), &walk);
    return walk.count();
}
