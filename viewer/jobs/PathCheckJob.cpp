/*
 * Runs the whole-program CL check on the worker thread. The constructor runs on the GUI thread and
 * creates an off-screen surface in the format of the global share context. run() then makes a
 * context of its own current on that surface and binds a framebuffer sized to the check window
 * when the switches need one. It calls feCheckCLPath, with collectFinding appending each finding
 * to m_findings, and afterwards looks up each finding's NC line and block text.
 */
#include "PathCheckJob.h"

#include <GL/gl.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace {

// Stores the finding with no line or text yet, since run() fills those in after the check; it
// returns 0 for each finding.
int collectFinding(const feCLCheckFinding* finding, void* user) {
    auto* findings = static_cast<std::vector<PathCheckJob::Finding>*>(user);
    findings->push_back(PathCheckJob::Finding{*finding, 0, {}});
    return 0;
}

} // namespace

PathCheckJob::PathCheckJob(unsigned pathTag, unsigned switches)
    : m_pathTag(pathTag), m_switches(switches), m_surface(std::make_unique<QOffscreenSurface>()) {
    if (QOpenGLContext* shared = QOpenGLContext::globalShareContext())
        m_surface->setFormat(shared->format());
    m_surface->create();
}

PathCheckJob::~PathCheckJob() = default;

int PathCheckJob::run(double* progress, std::string* reason) {
    // Cleared first so that a second run does not keep the findings of the first.
    m_findings.clear();
    // A context of this thread's own, in the views' share group: the
    // views' contexts belong to the GUI thread and stay there.
    QOpenGLContext context;
    context.setShareContext(QOpenGLContext::globalShareContext());
    context.setFormat(m_surface->format());
    // The checks stop at the first failure: an invalid surface means no context is created at all,
    // and the job fails with -1.
    if (!m_surface->isValid() || !context.create() || !context.makeCurrent(m_surface.get())) {
        *reason = "チェック用の OpenGL コンテキストを作れません";
        return -1;
    }
    int result = 0;
    {
        // A side of 0 means the switches need no window, so no framebuffer is made or bound.
        const unsigned side = feGetCLCheckWindowSide(m_switches);
        // The checks render into a framebuffer of their largest window; the
        // drawable of an off-screen surface may be as small as one pixel.
        std::unique_ptr<QOpenGLFramebufferObject> buffer;
        if (side > 0) {
            QOpenGLFramebufferObjectFormat format;
            format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            format.setInternalTextureFormat(GL_RGBA8);
            buffer = std::make_unique<QOpenGLFramebufferObject>(int(side), int(side), format);
        }
        if (side > 0 && (!buffer->isValid() || !buffer->bind())) {
            *reason = "チェック用の描画バッファを作れません";
            result = -1;
        } else {
            const int moves =
                feCheckCLPath(m_pathTag, m_switches, collectFinding, &m_findings, progress);
            // Any negative move count is reported as a stop, and the partial findings are dropped
            // so a stopped check reports none.
            if (moves < 0) {
                *reason = "中止しました";
                m_findings.clear();
                result = -1;
            } else {
                m_moves = unsigned(moves);
                for (Finding& finding : m_findings) {
                    // Each block text is read through a 1024-byte buffer, which limits the text a
                    // finding can carry.
                    char block[1024];
                    finding.line =
                        feGetCLRecordLine(m_pathTag, finding.move.move, block, sizeof block);
                    finding.block = block;
                }
            }
        }
        if (buffer) buffer->release();
    }
    context.doneCurrent();
    return result;
}
