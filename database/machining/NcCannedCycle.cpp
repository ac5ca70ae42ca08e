// Canned cycles: each hole of a block in G73, G74, G76 or G81..G89 becomes
// the moves the control makes for it, so that the drawing, the trace and the
// checks see the tool where it goes.
//
// For every hole (K or L repeats, one by default; in G91 each repeat moves
// on by the block's X, Y again): a rapid over the hole at the current level,
// a rapid down to the R level, the way down to the hole's bottom, and back
// to R (G99) or to the initial level where the cycle began (G98). In G91, R
// is measured from the initial level and Z from R. The drilling axis follows
// the plane: Z in G17, X in G19, Y in G18.
//
// The way down and out by cycle:
//   G81, G82, G86, G88, G76  feed down, rapid out
//   G74, G84 (tapping), G85, G89  feed down, feed back to R
//   G73  pecks of Q at feed, each followed by a short rapid back
//   G83  pecks of Q at feed, each followed by a rapid to R and a rapid
//        back down to just short of the depth reached
//   G87  (back boring, R below the part) rapid to R, feed up to Z, rapid
//        to the initial level
// Spindle orientation and the shift of G76 and G87 are left out: the shift
// direction is a machine parameter, and the shift is a fraction of a
// millimetre.
#include "machining/NcUnusualBlock.h"

#include <cmath>
#include <cstring>

namespace DQ {
namespace {

// How far G73 backs off after a peck, and how far short of the depth
// reached G83 comes back down at rapid: the usual settings of the controls.
constexpr double kPeckClearanceMm = 0.25;
constexpr double kPeckClearanceInch = 0.01;

unsigned drillAxis(int plane) { return plane == 1 ? 0 : plane == 2 ? 1 : 2; }

std::int64_t magnitude(std::int64_t v) { return v < 0 ? (v == INT64_MIN ? INT64_MAX : -v) : v; }

constexpr int kRapid = 0;
constexpr int kFeed = 1;

} // namespace

void expandCannedCycle(NcState& s, const NcBlockWords& w, const Resolutions& res, NcBlockOut& out) {
    NcCycle& c = s.cycle;
    const unsigned da = drillAxis(s.plane);
    const bool incremental = s.incremental;
    if (w.special & kSpecialCycleStart) c.initial = w.before[da];

    // The block's cycle words; the drilling axis's word is the bottom, not a
    // position.
    if ((w.flags >> da) & 1) {
        c.z = incremental ? subCounts(s.axis[da], w.before[da]) : subCounts(s.axis[da], s.base[da]);
        c.zGiven = true;
        c.zIncremental = incremental;
    }
    if (w.flags & (1u << kSlotR)) {
        c.r = s.axis[kSlotR];
        c.rGiven = true;
        c.rIncremental = incremental;
    }
    if (w.flags & (1u << kSlotQ)) c.q = magnitude(s.axis[kSlotQ]);

    std::int64_t after[6];
    std::memcpy(after, s.axis, sizeof after);
    std::memcpy(s.axis, w.before, sizeof after);

    // A block without positions or cycle words (F, M, a K alone...) drills
    // nothing; neither does K0.
    const unsigned position = w.flags & 0x3Fu & ~(1u << da);
    if (!(w.flags & (0x3Fu | (1u << kSlotR)))) return;
    std::int64_t repeats = w.repeats < 0 ? 1 : w.repeats;
    if (repeats > kMaxCycleRepeats) repeats = kMaxCycleRepeats;
    if (repeats <= 0) return;

    const std::int64_t initial = c.initial;
    const std::int64_t rLevel = !c.rGiven        ? initial
                                : c.rIncremental ? addCounts(initial, c.r)
                                                 : addCounts(c.r, s.base[da]);
    const std::int64_t bottom = !c.zGiven        ? rLevel
                                : c.zIncremental ? addCounts(rLevel, c.z)
                                                 : addCounts(c.z, s.base[da]);

    // Pecks: as many as Q asks for, fewer (each deeper) where the block's
    // holes would pass kMaxBlockRecords; a hole takes at most 6 + 3 per peck.
    const std::int64_t depth = magnitude(subCounts(bottom, rLevel));
    const std::int64_t dir = bottom < rLevel ? -1 : 1;
    const bool pecking = (c.code == 73 || c.code == 83) && c.q > 0 && depth > 0;
    std::int64_t pecks = 1, peck = depth;
    if (pecking) {
        std::int64_t most = (std::int64_t(kMaxBlockRecords) / repeats - 6) / 3;
        if (most > kMaxPecksPerHole) most = kMaxPecksPerHole;
        if (most < 1) most = 1;
        pecks = depth / c.q + (depth % c.q != 0);
        peck = c.q;
        if (pecks > most) {
            pecks = most;
            peck = depth / most + (depth % most != 0);
        }
    }
    const double clearanceUnits = s.inches && s.keepUnits ? kPeckClearanceInch : kPeckClearanceMm;
    const double clearanceCounts = clearanceUnits / res.linear;
    std::int64_t clearance = peck / 2;
    if (clearanceCounts < double(clearance)) clearance = std::llround(clearanceCounts);

    NcMoveList moves(s, res, out);
    for (std::int64_t hole = 0; hole < repeats; ++hole) {
        std::int64_t target[6];
        for (unsigned a = 0; a < 6; ++a)
            target[a] = !((position >> a) & 1) ? s.axis[a]
                        : incremental ? addCounts(s.axis[a], subCounts(after[a], w.before[a]))
                                      : after[a];
        moves.to(target, position, kRapid);

        if (c.code == 87) {
            // Back boring: down past the part to R, cut upwards, out above.
            moves.along(da, rLevel, kRapid);
            moves.along(da, bottom, kFeed);
            moves.along(da, initial, kRapid);
            continue;
        }
        moves.along(da, rLevel, kRapid);
        for (std::int64_t k = 1; k <= pecks; ++k) {
            const std::int64_t reach = k == pecks ? depth : k * peck;
            const std::int64_t level = addCounts(rLevel, dir * reach);
            if (k > 1) {
                const std::int64_t previous = addCounts(rLevel, dir * (k - 1) * peck);
                if (c.code == 83) moves.along(da, subCounts(previous, dir * clearance), kRapid);
            }
            moves.along(da, level, kFeed);
            if (k < pecks) {
                if (c.code == 83)
                    moves.along(da, rLevel, kRapid);
                else
                    moves.along(da, subCounts(level, dir * clearance), kRapid);
            }
        }
        const bool feedOut = c.code == 74 || c.code == 84 || c.code == 85 || c.code == 89;
        if (feedOut) moves.along(da, rLevel, kFeed);
        moves.along(da, s.returnToR ? rLevel : initial, kRapid);
    }
}

} // namespace DQ
