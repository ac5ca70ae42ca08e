/*
 * Sends revolved meshes and stored triangle buffers to the drawing context, one Begin/End pair per
 * triangle, with every normal and point mapped through the Placement first. A triangle buffer is
 * read as a header followed by packed records. The header's count is clamped to what the given
 * byte size can hold. When the sweep may cull, the buffer is tested in runs of 32 triangles and
 * only the runs that survive are drawn. drawProfile revolves a profile and reuses drawMesh.
 */
#include "shapes/MeshDrawing.h"

#include "shapes/SweepPath.h"
#include "shapes/TriangleBuffer.h"

namespace DQ {

void drawMesh(const RevolvedMesh& mesh, const Placement& placement, gqCOpenGL& gl) {
    double n[3], v[3];
    for (const RevolvedMesh::Triangle& tri : mesh.triangles) {
        gl.Begin(GL_TRIANGLES);
        for (const RevolvedMesh::Corner& c : tri.corner) {
            // Corners index flat arrays of three doubles, so corner position 5 reads
            // positions[15..17].
            placement.mapNormal(&mesh.normals[3 * c.normal], n);
            placement.mapPoint(&mesh.positions[3 * c.position], v);
            gl.Normal(n);
            gl.Vertex(v);
        }
        gl.End();
    }
}

namespace {

void drawTriangles(const TriangleRecord* tris, std::size_t count, const Placement& placement,
                   gqCOpenGL& gl) {
    double n[3], v[3];
    for (std::size_t i = 0; i < count; ++i) {
        gl.Begin(GL_TRIANGLES);
        // A stored triangle has one face normal, which is mapped once and repeated for all three
        // corners.
        placement.mapNormal(tris[i].normal, n);
        for (const auto& corner : tris[i].vertex) {
            placement.mapPoint(corner, v);
            gl.Normal(n);
            gl.Vertex(v);
        }
        gl.End();
    }
}

} // namespace

void drawTriangleBuffer(const void* buffer, std::size_t bytes, const Placement& placement,
                        gqCOpenGL& gl) {
    if (!buffer || bytes < sizeof(TriangleBufferHeader)) return;
    std::size_t count = bufferHeader(buffer)->count;
    // The header's count is not trusted. With bytes covering the header plus 2.5 records, room is
    // 2, and any larger count is cut to 2.
    std::size_t room = (bytes - sizeof(TriangleBufferHeader)) / sizeof(TriangleRecord);
    if (count > room) count = room;
    const TriangleRecord* tris = bufferTriangles(buffer);
    if (sweepMayCull(gl)) {
        // The checks sweep big models through a small view: most runs of
        // neighbouring triangles lie outside it and are skipped whole.
        constexpr std::size_t kRun = 32;
        for (std::size_t first = 0; first < count; first += kRun) {
            // The last run may be short: 70 triangles give runs of 32, 32 and 6.
            const std::size_t n = count - first < kRun ? count - first : kRun;
            if (!sweepCullsTriangles(gl, placement, tris + first, n))
                drawTriangles(tris + first, n, placement, gl);
        }
        return;
    }
    drawTriangles(tris, count, placement, gl);
}

void drawTriangleSubset(const void* buffer, std::size_t bytes, const std::uint32_t* indices,
                        std::size_t n, const Placement& placement, gqCOpenGL& gl) {
    if (!buffer || bytes < sizeof(TriangleBufferHeader)) return;
    std::size_t count = bufferHeader(buffer)->count;
    std::size_t room = (bytes - sizeof(TriangleBufferHeader)) / sizeof(TriangleRecord);
    if (count > room) count = room;
    const TriangleRecord* tris = bufferTriangles(buffer);
    // Each index is checked against the clamped count on its own, and a repeated index is drawn
    // again each time.
    for (std::size_t i = 0; i < n; ++i)
        if (indices[i] < count) drawTriangles(tris + indices[i], 1, placement, gl);
}

void drawProfile(const Profile& profile, double t, const Placement& placement, gqCOpenGL& gl) {
    if (auto mesh = revolve(profile, t)) drawMesh(*mesh, placement, gl);
}

} // namespace DQ
