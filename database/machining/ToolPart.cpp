/*
 * Builds the profiles of the three tool parts a check compares the model against, and draws them
 * as solids revolved about the axis. A profile is a run of (r, z, normal r, normal z) points from
 * the axis outwards and upwards; shank and holder corners are written twice, once with each side's
 * normal, so they stay sharp. toolPartProfile picks the session's cutter, holder and check
 * parameters for a kind, and both draw functions start from it. drawToolPartAtOnce keeps one
 * revolved mesh per kind and rebuilds it only when the profile or tolerance changes.
 */
#include "machining/ToolPart.h"

#include "korvex.h"
#include "shapes/Cutter.h"
#include "shapes/FigureData.h"
#include "shapes/MeshDrawing.h"
#include "shapes/Placement.h"
#include "shapes/RotationBody.h"
#include "shapes/Tessellator.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace DQ {

Profile cuttingPartProfile(const CutterRecord& c, double s, double t) {
    Profile p;
    // rho0 is the tip's outer radius after the offset, and the negated test also rejects NaN.
    // Example: diameter 10 with s = 1 gives rho0 = 4.
    const double rho0 = c.diameter / 2 - s;
    if (!(rho0 >= 1e-6)) return p;
    double rho;
    switch (c.type) {
    case BallEnd: rho = rho0; break;
    // A flat end stays sharp unless the offset is negative, which rounds its corner by -s.
    case FlatEnd: rho = s <= 0 ? -s : 0.0; break;
    case CornerRadiusEnd:
        rho = c.cornerR - s;
        if (!(rho >= 1e-6)) rho = 0;
        break;
    default: return p;
    }
    // The arc runs a quarter turn from the bottom (normal down) to the side (normal outwards). A
    // ball with rho0 = rho = 4 goes from (0, 0) to (4, 4), with no flat bottom point before it.
    if (rho >= 1e-6) {
        if (rho0 - rho >= 1e-6) p.add(0, 0, 0, -1);
        const unsigned k = cutterArcSegments(rho, t);
        for (unsigned i = 0; i <= k; ++i) {
            const double theta = -std::numbers::pi / 2 + i * (std::numbers::pi / 2) / k;
            const double nr = std::cos(theta), nz = std::sin(theta);
            p.add(rho * nr + (rho0 - rho), rho * nz + rho, nr, nz);
        }
    } else {
        // A sharp tip is a flat disc from the axis to rho0.
        p.add(0, 0, 0, -1);
        p.add(rho0, 0, 0, -1);
    }
    return p;
}

Profile shankPartProfile(const CutterRecord& c, double a) {
    const double e = effectiveHeight(c);
    const double rd = c.diameter / 2 + a, ra = c.axisDiameter / 2 + a;
    const double head = c.headLength - e, taper = c.taperEnd - e, top = c.length - e;
    Profile p;
    p.add(0, 0, 0, -1);
    p.add(rd, 0, 0, -1);
    p.add(rd, 0, 1, 0);
    p.add(rd, head, 1, 0);
    double zTop = head;
    // The cone's normal is its side direction turned outwards. A taper of zero length is left out,
    // and the upper cylinder then starts at the head.
    const double dr = ra - rd, dz = taper - head;
    const double len = std::sqrt(dr * dr + dz * dz);
    if (len > 1e-6) {
        p.add(rd, head, dz / len, -dr / len);
        p.add(ra, taper, dz / len, -dr / len);
        zTop = taper;
    }
    p.add(ra, zTop, 1, 0);
    p.add(ra, top, 1, 0);
    return p;
}

Profile holderPartProfile(unsigned n, const double* pts, double a, double b) {
    Profile p;
    p.add(0, -b, 0, -1);
    // widest is a running maximum, so a point narrower than one below it is drawn at the wider
    // radius.
    double lastR = 0, lastZ = -b, widest = -HUGE_VAL;
    for (unsigned i = 0; i < n; ++i) {
        widest = std::max(widest, pts[2 * i] + a);
        const double r = widest, z = pts[2 * i + 1] - b;
        const double dr = r - lastR, dz = z - lastZ;
        const double len = std::sqrt(dr * dr + dz * dz);
        // Segments of zero length, or NaN, are skipped so every normal is defined. Example: points
        // (5, 0), (3, 10) with a = 1, b = 2 give a disc to (6, -2) and a cylinder from there to
        // (6, 8).
        if (!(len > 1e-6)) continue;
        p.add(lastR, lastZ, dz / len, -dr / len);
        p.add(r, z, dz / len, -dr / len);
        lastR = r;
        lastZ = z;
    }
    return p;
}

Profile toolPartProfile(CheckKind kind, double* tolerance) {
    const auto* cutter =
        static_cast<const CutterRecord*>(payload(checkCutter(), sizeof(CutterRecord)));
    const RotationBodyHeader* holder = rotationBodyOf(checkHolder());
    // With either record missing, the tolerance keeps the caller's value.
    if (!cutter || !holder) return {};
    const CheckParameters p = checkParameters();
    switch (kind) {
    case CheckKind::Cutting:
        *tolerance = p.cuttingTolerance;
        return cuttingPartProfile(*cutter, p.cuttingOffset, p.cuttingTolerance);
    case CheckKind::Shank:
        *tolerance = p.shankTolerance;
        return shankPartProfile(*cutter, p.shankRadialMargin);
    case CheckKind::Holder:
        *tolerance = p.holderTolerance;
        return holderPartProfile(holder->count, rotationPoints(holder), p.holderRadialMargin,
                                 p.holderAxialMargin);
    }
    return {};
}

void drawToolPart(CheckKind kind) {
    double t = 0.01;
    const Profile profile = toolPartProfile(kind, &t);
    gqCOpenGL local; // draw mode
    drawProfile(profile, t, Placement::identity(), local);
}

void drawToolPartAtOnce(CheckKind kind) {
    struct Kept {
        double t = 0;
        std::vector<double> profile;
        std::optional<RevolvedMesh> mesh;
    };
    // One mesh per kind and per thread, indexed by the kind's value.
    thread_local Kept kept[3];
    double t = 0.01;
    const Profile profile = toolPartProfile(kind, &t);
    Kept& k = kept[int(kind)];
    // An empty profile never counts as kept, so it is revolved again on every call.
    if (k.profile != profile.values || !(k.t == t) || k.profile.empty()) {
        k.mesh = revolve(profile, t);
        k.profile = profile.values;
        k.t = t;
    }
    // When revolve yielded no mesh, nothing is drawn.
    if (!k.mesh) return;
    const Placement place = Placement::identity();
    double n[3], v[3];
    glBegin(GL_TRIANGLES);
    for (const RevolvedMesh::Triangle& tri : k.mesh->triangles)
        for (const RevolvedMesh::Corner& c : tri.corner) {
            place.mapNormal(&k.mesh->normals[3 * c.normal], n);
            place.mapPoint(&k.mesh->positions[3 * c.position], v);
            glNormal3d(n[0], n[1], n[2]);
            glVertex3d(v[0], v[1], v[2]);
        }
    glEnd();
}

} // namespace DQ
