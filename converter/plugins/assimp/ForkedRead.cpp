/*
 * Runs a mesh reader in a forked child process and rebuilds its result in the parent from
 * fixed-size records sent over a pipe, so a crash or abort inside the reader ends only the child.
 * The child reads into its own mesh and then streams one 'V' record per vertex, one 'F' record per
 * face and a closing 'E' record that carries the mask. 'P' progress records go out as they happen,
 * and ChildWriter batches all of these writes. The parent parses records as bytes arrive and keeps
 * the mesh only if the end record came last, no bytes are left over, the child exited with status
 * 0 and every face passes IsValidFace; otherwise the mesh is left empty.
 */
#include "ForkedRead.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Records sent from the child, each a type byte and a fixed payload.
enum Record : char { kProgress = 'P', kVertex = 'V', kFace = 'F', kEnd = 'E' };
// A type byte plus position and normal, three doubles each: 1 + 48 = 49 bytes with 8-byte doubles.
constexpr std::size_t kVertexBytes = 6 * sizeof(double) + 1;
// A type byte plus three 32-bit vertex indices: 1 + 12 = 13 bytes.
constexpr std::size_t kFaceBytes = 3 * sizeof(std::uint32_t) + 1;

// Buffers records and writes them to the pipe in large pieces; after any failed write m_ok stays
// false, so every later Flush reports failure.
class ChildWriter {
public:
    explicit ChildWriter(int fd) : m_fd(fd) {}

    void Put(const void* p, std::size_t n)
    {
        const char* c = static_cast<const char*>(p);
        m_buf.insert(m_buf.end(), c, c + n);
        // Flushes once 65536 bytes are buffered, which bounds the child's memory use on large
        // meshes.
        if (m_buf.size() >= 1 << 16)
            Flush();
    }

    bool Flush()
    {
        std::size_t done = 0;
        while (done < m_buf.size()) {
            const ssize_t w = write(m_fd, m_buf.data() + done, m_buf.size() - done);
            // A write interrupted by a signal is retried; a zero return or any other error ends
            // the flush, marks the writer failed and drops the rest of the buffer.
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                m_ok = false;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
        m_buf.clear();
        return m_ok;
    }

private:
    int m_fd;
    std::vector<char> m_buf;
    bool m_ok = true;
};

// The child's progress callback has no context argument.
ChildWriter* g_child = nullptr;

// Sends a 5-byte 'P' record, the type byte and the position as a 32-bit integer, and flushes it at
// once.
bool ChildProgress(int pos, const char*)
{
    const char type = kProgress;
    const std::int32_t p = pos;
    g_child->Put(&type, 1);
    g_child->Put(&p, sizeof p);
    g_child->Flush();  // progress is worth little when it arrives late
    return true;
}

[[noreturn]] void RunChild(int fd, const MeshReader& read, bool withProgress)
{
    ChildWriter out(fd);
    // Set before the reader runs so ChildProgress can reach this writer; out lives until _exit
    // because RunChild never returns.
    g_child = &out;
    TriMesh m;
    int mask = 0;
    bool ok = false;
    // An exception counts the same as a false return: only progress records were sent, and the
    // child exits with 1.
    try {
        ok = read(m, mask, withProgress ? ChildProgress : nullptr);
    } catch (...) {
        ok = false;
    }
    if (ok) {
        for (const TriVertex& v : m.vert) {
            const char type = kVertex;
            out.Put(&type, 1);
            out.Put(v.p.data(), 3 * sizeof(double));
            out.Put(v.n.data(), 3 * sizeof(double));
        }
        for (const TriFace& f : m.face) {
            const char type = kFace;
            out.Put(&type, 1);
            out.Put(f.v.data(), 3 * sizeof(std::uint32_t));
        }
        const char type = kEnd;
        const std::int32_t m32 = mask;
        out.Put(&type, 1);
        out.Put(&m32, sizeof m32);
        // The exit status also reports whether every byte reached the pipe, so a broken pipe fails
        // the read even when the mesh was read.
        ok = out.Flush();
    }
    // No destructors or exit handlers: they belong to the parent's state.
    _exit(ok ? 0 : 1);
}

}  // namespace

bool ReadInChild(const MeshReader& read, TriMesh& m, int& mask, CallBackPos cb)
{
    // Cleared first, so every failing return hands back an empty mesh.
    m.Clear();
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of any program either process later executes.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    // In the child: the read end is closed, so once the child's write end closes at exit the
    // parent's read returns 0.
    if (child == 0) {
        close(fds[0]);
        // What the library or the C library say when they crash is not for
        // the converter's stderr, whose messages are fixed.
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        // Asks the C library to send its fatal-error reports to stderr, which now points at
        // /dev/null, rather than to the terminal.
        setenv("LIBC_FATAL_STDERR_", "1", 1);
        RunChild(fds[1], read, cb != nullptr);
    }
    // The parent closes its own copy of the write end; otherwise read would never return 0 after
    // the child exits.
    close(fds[1]);

    // Holds bytes that do not yet make a whole record; a record split across two reads waits here
    // for its remainder.
    std::vector<char> pending;
    bool ended = false, broken = false;
    int childMask = 0;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t r = ::read(fds[0], chunk, sizeof chunk);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        pending.insert(pending.end(), chunk, chunk + r);
        std::size_t at = 0;
        while (at < pending.size() && !broken) {
            const char type = pending[at];
            // Record length from the type byte: 49 for a vertex, 13 for a face, 5 for progress or
            // end, and 0 for an unknown byte, which marks the stream broken.
            const std::size_t need = type == kVertex                       ? kVertexBytes
                                     : type == kFace                       ? kFaceBytes
                                     : (type == kProgress || type == kEnd) ? 1 + sizeof(std::int32_t)
                                                                           : 0;
            if (need == 0 || ended) {
                broken = true;  // nothing may follow the end record
                break;
            }
            // An incomplete record waits for more data; if the pipe closes first, pending stays
            // non-empty and the read fails.
            if (pending.size() - at < need)
                break;
            const char* p = pending.data() + at + 1;
            if (type == kVertex) {
                TriVertex v;
                std::memcpy(v.p.data(), p, 3 * sizeof(double));
                std::memcpy(v.n.data(), p + 3 * sizeof(double), 3 * sizeof(double));
                m.vert.push_back(v);
            } else if (type == kFace) {
                TriFace f;
                std::memcpy(f.v.data(), p, 3 * sizeof(std::uint32_t));
                m.face.push_back(f);
            } else {
                std::int32_t value;
                std::memcpy(&value, p, sizeof value);
                if (type == kProgress) {
                    if (cb)
                        cb(value, "Reading");
                } else {
                    childMask = value;
                    ended = true;
                }
            }
            at += need;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
        if (broken)
            break;
    }
    close(fds[0]);
    int status = 0;
    // Reaps the child, retrying when a signal interrupts the wait, so its exit status is known and
    // no zombie remains.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool ok = ended && !broken && pending.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        m.Clear();
        return false;
    }
    // Face indices arrive from the child unchecked; a single face that fails IsValidFace empties
    // the mesh.
    for (const TriFace& f : m.face)
        if (!m.IsValidFace(f)) {
            m.Clear();
            return false;
        }
    // mask is written only on success.
    mask = childMask;
    return true;
}
