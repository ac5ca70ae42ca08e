#include "machining/NcUnusualBlock.h"

#include "machining/NcRecordWriter.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace DQ {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// How far an R arc's radius may fall short of half its chord and still be
// read as a half circle: programs round R and the end point to their last
// digit independently, so a half circle written with three decimals can
// miss by a few thousandths of the last digit's unit. Counts of the linear
// resolution, so that it follows the precision the program is read with.
constexpr std::int64_t kArcRadiusTolerance = 20;

constexpr unsigned kSlotBit(unsigned slot) { return 1u << slot; }
constexpr unsigned kAxesXToC = 0x3Fu;
constexpr unsigned kCentreWords = kSlotBit(kSlotI) | kSlotBit(kSlotJ) | kSlotBit(kSlotK);

// The value an axis word was written with, from the position it gave.
std::int64_t writtenValue(const NcState& s, const NcBlockWords& w, unsigned axis) {
    return s.incremental ? subCounts(s.axis[axis], w.before[axis])
                         : subCounts(s.axis[axis], s.base[axis]);
}

void restorePosition(NcState& s, const NcBlockWords& w) {
    std::memcpy(s.axis, w.before, 6 * sizeof(std::int64_t));
}

} // namespace

void NcMoveList::to(const std::int64_t target[6], unsigned mask, int motion) {
    bool changes = false;
    for (unsigned a = 0; a < 6; ++a)
        if ((mask >> a) & 1) changes |= s_.axis[a] != target[a];
    if (!changes || records_ >= kMaxBlockRecords) return;
    for (unsigned a = 0; a < 6; ++a)
        if ((mask >> a) & 1) s_.axis[a] = target[a];
    unsigned char record[kMaxRecordBytes];
    const std::uint32_t n = writeMoveRecord(record, mask & 7, 0, (mask >> 3) & 7, s_.axis, nullptr,
                                            s_.axis + 3, s_.plane, motion, res_);
    out_.more->insert(out_.more->end(), record, record + n);
    ++records_;
}

void NcMoveList::along(unsigned axis, std::int64_t position, int motion) {
    std::int64_t target[6];
    std::memcpy(target, s_.axis, sizeof target);
    target[axis] = position;
    to(target, 1u << axis, motion);
}

std::int64_t addCounts(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

std::int64_t subCounts(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}

bool arcCentreFromRadius(const std::int64_t start[3], const std::int64_t end[3],
                         std::int64_t radius, int plane, bool clockwise, std::int64_t tolerance,
                         std::int64_t centre[3]) {
    // In-plane coordinates (u, v) with the plane normal w = u x v: the same
    // orientation the path drawing turns arcs by.
    const int u = plane == 1 ? 1 : plane == 2 ? 2 : 0;
    const int v = plane == 1 ? 2 : plane == 2 ? 0 : 1;
    const double su = double(start[u]), sv = double(start[v]);
    const double du = double(end[u]) - su, dv = double(end[v]) - sv;
    const double chord = std::hypot(du, dv);
    const double r = std::fabs(double(radius));
    if (chord == 0.0) {
        centre[u] = start[u];
        centre[v] = start[v];
        return true;
    }
    const double half = chord / 2;
    if (!std::isfinite(chord) || !(r >= half - double(tolerance))) return false;
    const double h = r > half ? std::sqrt((r - half) * (r + half)) : 0.0;
    // Seen along the direction of travel, a counter-clockwise arc of at most
    // half a turn has its centre on the left; clockwise or the longer arc
    // puts it on the right, both together on the left again.
    double side = clockwise ? -1.0 : 1.0;
    if (radius < 0) side = -side;
    const double cu = su + du / 2 - side * h * dv / chord;
    const double cv = sv + dv / 2 + side * h * du / chord;
    auto counts = [](double x) {
        if (!(x == x)) return std::int64_t(0);
        if (x >= 9.2e18) return kMax;
        if (x <= -9.2e18) return kMin;
        return std::int64_t(std::llround(x));
    };
    centre[u] = counts(cu);
    centre[v] = counts(cv);
    return true;
}

int finishSpecialBlock(NcState& s, const NcBlockWords& w, const Resolutions& res, NcBlockOut& out) {
    const unsigned axes = w.flags & kAxesXToC;

    if (w.special & kSpecialNoMotion) {
        // Dwell times, data settings and macro arguments are no positions.
        restorePosition(s, w);
        return 0;
    }
    if (w.special & kSpecialSetPosition) {
        // The tool stays; the words name where it now is, and later words
        // are read in that frame.
        for (unsigned a = 0; a < 6; ++a)
            if ((axes >> a) & 1) s.base[a] = subCounts(w.before[a], writtenValue(s, w, a));
        restorePosition(s, w);
        return 0;
    }
    if (w.special & (kSpecialReturnHome | kSpecialMachine)) {
        std::int64_t target[6];
        std::memcpy(target, s.axis, sizeof target);
        if (w.special & kSpecialMachine)
            for (unsigned a = 0; a < 6; ++a)
                if ((axes >> a) & 1) target[a] = addCounts(s.home[a], writtenValue(s, w, a));
        restorePosition(s, w);
        NcMoveList moves(s, res, out);
        // G28/G30: the words name an intermediate point, passed through at
        // rapid before the named axes go home; G53 goes there at rapid.
        moves.to(target, axes, 0);
        if (w.special & kSpecialReturnHome) moves.to(s.home, axes, 0);
        return 0;
    }
    if (s.cycle.code) {
        expandCannedCycle(s, w, res, out);
        return 0;
    }

    // An R word outside a canned cycle: the radius of a G02/G03 that gives
    // no centre; otherwise nothing.
    unsigned moved = w.flags & (kAxesXToC | kCentreWords);
    if ((w.flags & kSlotBit(kSlotR)) && s.motion >= 2 && !(w.flags & kCentreWords) && axes) {
        if (!arcCentreFromRadius(w.before, s.axis, s.axis[kSlotR], s.plane, s.motion == 2,
                                 kArcRadiusTolerance, s.axis + kSlotI))
            return kBlockArcRadius;
        // The two centre components in the plane; the decoding of the
        // record sets the third from the end point.
        static constexpr unsigned kPlaneCentre[3] = {0x3u, 0x6u, 0x5u};
        moved |= kPlaneCentre[s.plane] << kSlotI;
    }
    if (!moved) return 0;
    out.bytes = writeMoveRecord(out.record, moved & 7, (moved >> 6) & 7, (moved >> 3) & 7, s.axis,
                                s.axis + kSlotI, s.axis + 3, s.plane, s.motion, res);
    return 0;
}

} // namespace DQ
