/*
 * Each walk step passes the range and the move filter (rapid moves are those with motion 0), then
 * is drawn in the way the pass's kind says: line strips of the subdivided move, end points,
 * tool-axis line pairs, or poses fed to the markers. Subdivided poses come back through pose(),
 * the sink. open_ tracks the primitive now open and begun_ whether one was ever begun. finish()
 * must follow the walk to end the last primitive.
 */
#include "machining/ClDrawPass.h"

namespace DQ {
namespace {

// Keeps only the first six values of the record's pose, the ones drawn.
ClPose6 drawnPose(const ClPose& pose) {
    ClPose6 p;
    for (int i = 0; i < 6; ++i) p.v[i] = pose.v[i];
    return p;
}

} // namespace

ClDrawPass::ClDrawPass(const ClDrawSettings& settings, const ClDrawFrame& frame, gqCOpenGL& context,
                       ClMoveFilter filter, ClDrawKind kind)
    : s_(settings), frame_(frame), gl_(context), filter_(filter),
      kind_(kind), steps_{settings.params[kParamArcStep], settings.params[kParamRotaryStep],
                          frame.shiftType()},
      markers_(settings, frame, context), viewBox_(context.mode == gqCOpenGL::ViewBox) {
    // Taken once, because nothing in the pass changes the matrices.
    if (viewBox_) projection_ = ViewBoxProjection::current();
}

void ClDrawPass::begin(GLenum primitive) {
    gl_.Begin(primitive);
    // begun_ is never reset, so a Markers pass opens only one GL_POINTS primitive and keeps it
    // open until finish().
    open_ = begun_ = true;
}

void ClDrawPass::close() {
    // Calling this with nothing open does nothing, so repeated gaps and a finish() with nothing
    // drawn are harmless.
    if (!open_) return;
    gl_.End();
    open_ = false;
}

void ClDrawPass::finish() { close(); }

void ClDrawPass::emit(const double* point) {
    // In a view box, no vertex reaches GL; each point only widens the box.
    if (viewBox_)
        projection_.widen(gl_, point);
    else
        gl_.Vertex(point);
}

void ClDrawPass::vertexOf(const ClPose& pose) {
    double p[6];
    frame_.point(drawnPose(pose), p);
    emit(p);
}

void ClDrawPass::pose(const ClPose6& pose) {
    if (kind_ == ClDrawKind::Markers) {
        markers_.feed(pose);
        return;
    }
    double p[6];
    frame_.point(pose, p);
    emit(p);
}

void ClDrawPass::toolAxis(const ClPose& pose) {
    double p[6];
    frame_.point(drawnPose(pose), p);
    // Example: a length of 50 from (10, 0, 0) with direction (0, 0, 1) ends the vector at (10, 0,
    // 50).
    const double length = s_.table.toolLength;
    const double q[3] = {p[0] + length * p[3], p[1] + length * p[4], p[2] + length * p[5]};
    // All vectors of the pass in one primitive: the pairs of GL_LINES are
    // drawn one by one all the same, and each Begin costs the display list
    // a primitive of its own.
    if (!open_) begin(GL_LINES);
    emit(p);
    emit(q);
}

void ClDrawPass::visit(const ClWalkStep& step) {
    const MoveCode code = splitMoveCode(step.code);
    const bool rapid = code.motion == 0;
    const bool passes = rapid ? filter_ != ClMoveFilter::Cutting : filter_ != ClMoveFilter::Rapid;
    // A view box measures the whole path, wherever a trace stands.
    const bool inRange = step.inRange || viewBox_;

    // An initial step has no previous pose, so there is no move to draw.
    if (step.initial) {
        if (!inRange || !passes) return;
        switch (kind_) {
        case ClDrawKind::Strips:
            // A strip needs a move to begin; only the box takes the point.
            if (viewBox_) vertexOf(step.current);
            break;
        case ClDrawKind::EndPoints:
            if (!open_) begin(GL_POINTS);
            vertexOf(step.current);
            break;
        case ClDrawKind::ToolAxis: toolAxis(step.current); break;
        case ClDrawKind::Markers:
            if (!begun_) begin(GL_POINTS);
            markers_.start(drawnPose(step.current));
            break;
        }
        return;
    }

    if (!inRange) {
        // Ending the strip keeps the next drawn move from joining across the gap.
        if (kind_ == ClDrawKind::Strips) close();
        return;
    }
    if (!passes) {
        if (kind_ == ClDrawKind::Strips) close();
        if (kind_ == ClDrawKind::Markers) markers_.stop();
        return;
    }
    switch (kind_) {
    case ClDrawKind::Strips:
        // subdivideMove emits only the poses after the start, so a new strip needs the start
        // first.
        if (!open_) {
            begin(GL_LINE_STRIP);
            vertexOf(step.previous);
        }
        subdivideMove(step.previous, step.current, code, steps_, *this);
        break;
    case ClDrawKind::EndPoints:
        if (!open_) begin(GL_POINTS);
        vertexOf(step.current);
        break;
    case ClDrawKind::ToolAxis: toolAxis(step.current); break;
    case ClDrawKind::Markers:
        if (!begun_) begin(GL_POINTS);
        // After a stop, the run starts again at this move's start without a mark.
        if (!markers_.running()) markers_.start(drawnPose(step.previous));
        subdivideMove(step.previous, step.current, code, steps_, *this);
        markers_.endMove();
        break;
    }
}

} // namespace DQ
