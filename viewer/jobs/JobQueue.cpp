/*
 * Runs file loads, converter runs and path checks one at a time on a worker thread. queueFile
 * turns a name into one job or a convert-then-load pair, start runs a copy of the front job on a
 * thread, and collect joins it, returns its result, reason and warnings and pops it. GUI and
 * worker share a progress double through atomic_ref; a value below -1 means stop. The converter
 * reports progress through a named block that pollProgress copies into that double.
 */
#include "JobQueue.h"

#include "NcReportMessages.h"
#include "PathCheckJob.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fendal.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A binary STL with one triangle: 84 bytes of header and count, 50 per
// triangle. Anything shorter holds no triangle in either form.
constexpr off_t kSmallestMeshFile = 84 + 50;
// What is kept of the converter's messages for the user.
constexpr size_t kMessageLimit = 2048;

// A non-empty ORVANE_CONVERTER wins; otherwise the converter is looked for beside the executable,
// e.g. /opt/app/bin/orvane gives /opt/app/bin/Trimbal/Trimbal. An empty result makes queueFile
// refuse conversions.
std::string programFolderConverter() {
    if (const char* injected = std::getenv("ORVANE_CONVERTER"); injected && *injected)
        return injected;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return {};
    return (self.parent_path() / "Trimbal" / "Trimbal").string();
}

// The progress cell is a plain double that the libraries take as double*:
// the worker's reader writes it while the GUI reads it and may write the
// stop value, so both sides go through atomic_ref.
double loadCell(double& cell) {
    return std::atomic_ref<double>(cell).load(std::memory_order_relaxed);
}
void storeCell(double& cell, double value) {
    std::atomic_ref<double>(cell).store(value, std::memory_order_relaxed);
}

std::string firstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return text.substr(0, end);
}

} // namespace

JobQueue::JobQueue() : m_converter(programFolderConverter()) {}

JobQueue::~JobQueue() {
    cancel();
    // cancel ends any converter first; the block name is then unlinked in case a run left it
    // behind.
    shm_unlink(("/" + blockName()).c_str());
}

std::string JobQueue::blockName() { return "Orvan" + std::to_string(getpid()); }

// [SECTION] Queueing --------------------------------------------------------

int JobQueue::queueFile(const std::string& name, std::string* why) {
    // Returns how many jobs were queued: 1 for an STL or NC file loaded directly, 2 for a
    // conversion plus the load of its output, 0 with the reason in why otherwise.
    std::string reason;
    const dqCFileFormatTypeEnum type = feGetFileType(name.c_str());
    if (type == dqCFileUnknown) {
        reason = "種類の分からないファイルです";
    } else if (type == dqCFileCl) {
        reason = "CL ファイルは開けません";
    } else if (type == dqCFileStl || type == dqCFileNc) {
        enqueue({LoadFile, name, {}, {}, name, {}});
        return 1;
    } else if (const char* shortName = feGetFileTypeString(type); !shortName) {
        reason = "変換できない種類のファイルです";
    } else if (m_converter.empty()) {
        reason = "変換プログラムの場所が分かりません";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        // mkstemps replaces the six X's and keeps the 4-character suffix .orm; the descriptor is
        // closed at once since only the name is passed on.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ORXXXXXX.orm";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = mkstemps(buffer.data(), 4);
        if (fd < 0) {
            reason = std::string("一時ファイルを作れません: ") + std::strerror(errno);
        } else {
            close(fd);
            // An absolute input path never begins with '-', so the
            // converter cannot take a file name for an option.
            std::error_code ec;
            std::string input = std::filesystem::absolute(name, ec).string();
            if (ec) input = name;
            const std::string output = buffer.data();
            // The Convert job's output and the LoadConverted job's text are the same temporary
            // path; collect matches the pair on it.
            enqueue({Convert, input, output, shortName, name, {}});
            enqueue({LoadConverted, output, {}, {}, name, {}});
            return 2;
        }
    }
    if (why) *why = reason;
    return 0;
}

bool JobQueue::enqueue(Job job) {
    m_jobs.push_back(std::move(job));
    // True only when the new job is the sole one, i.e. nothing was waiting or running.
    return m_jobs.size() == 1;
}

void JobQueue::start() {
    // A joinable thread means the last job is not collected yet; assigning a new thread over it
    // would terminate the program.
    if (m_jobs.empty() || m_thread.joinable()) return;
    m_done.store(false);
    m_stop.store(false);
    storeCell(m_progress, 0.0);
    m_result = 0;
    m_reason.clear();
    m_warnings.clear();
    // The worker gets its own copy: the queue may grow meanwhile.
    m_thread = std::thread([this, job = m_jobs.front()] {
        work(job);
        m_done.store(true, std::memory_order_release);
    });
}

// [SECTION] The worker --------------------------------------------------------

void JobQueue::work(const Job& job) {
    switch (job.kind) {
    case LoadPlugins:
        if (m_loadPlugins) m_loadPlugins();
        m_result = 0;
        break;
    case LoadFile:
    case LoadConverted: {
        std::vector<char> name(job.text.begin(), job.text.end());
        name.push_back('\0');
        // A stop requested before the load begins skips it with -1.
        m_result = m_stop.load() ? -1 : feAddLoadFile(name.data(), &m_progress);
        // An NC program's report was kept by the load itself: asking for it
        // reads nothing again.
        dqCNcFileReport report{};
        const bool nc = job.kind == LoadFile && feGetFileType(name.data()) == dqCFileNc &&
                        feGetNCFileReport(name.data(), &report);
        if (nc && m_result == 0) m_warnings = ncWarningTexts(report);
        // Reasons are tried in order: a converted file under 134 bytes holds no triangle, a stop
        // means cancelled, an NC report that did not read gives its own reason, anything else is a
        // plain failure.
        if (m_result < 0) {
            struct stat st {};
            if (job.kind == LoadConverted && stat(name.data(), &st) == 0 &&
                st.st_size < kSmallestMeshFile)
                m_reason = "三角形がありません";
            else if (m_stop.load() || loadCell(m_progress) < -1.0)
                m_reason = "中止しました";
            else if (nc && report.status != dqCNcRead)
                m_reason = ncFailureReason(report);
            else
                m_reason = "読み込めませんでした";
        }
        // The converted temporary file is removed whether or not it loaded.
        if (job.kind == LoadConverted) unlink(name.data());
        break;
    }
    case Convert: m_result = runConverter(job, &m_reason); break;
    case CheckPath:
        // A missing check or an earlier stop yields -1, and an empty reason then becomes the
        // cancelled text.
        m_result = job.check && !m_stop.load() ? job.check->run(&m_progress, &m_reason) : -1;
        if (m_result < 0 && m_reason.empty()) m_reason = "中止しました";
        break;
    default: m_result = -1; break;
    }
}

int JobQueue::runConverter(const Job& job, std::string* reason) {
    const std::string block = blockName();
    {
        std::lock_guard<std::mutex> hold(m_blockMutex);
        if (m_block.Open(block.c_str())) {
            const double start = 0.0;
            m_block.Write(&start);
        }
    }
    auto removeBlock = [&] {
        std::lock_guard<std::mutex> hold(m_blockMutex);
        m_block.Close();
        shm_unlink(("/" + block).c_str());
    };

    // The converter's messages come back through a pipe so that a failure
    // can say what the converter said.
    int pipeFds[2] = {-1, -1};
    // Without a pipe both ends stay -1 and stderr goes to /dev/null; O_NONBLOCK lets the loop
    // below read without stalling.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) pipeFds[0] = pipeFds[1] = -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // dup2 onto descriptor 2 clears close-on-exec on the copy, so the child keeps stderr while
    // both original pipe ends close at exec.
    if (pipeFds[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: no terminal, and a process group that a cancel can
    // end as a whole. Signals start at their defaults, none blocked.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args = {m_converter, "-i",  job.type, "-o",      "STL",
                                     "-m",        block, job.text, job.output};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError =
        posix_spawn(&pid, m_converter.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end is closed so the read end sees end-of-file once the converter's side
    // has closed too.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (spawnError != 0) {
        if (pipeFds[0] >= 0) close(pipeFds[0]);
        *reason = std::string("変換プログラムを起動できません: ") + std::strerror(spawnError);
        removeBlock();
        // A spawn failure returns the positive error number rather than -1, with the reason set.
        return spawnError;
    }

    std::string messages;
    bool pipeOpen = pipeFds[0] >= 0;
    int waitStatus = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point cancelledAt{};
    int stage = 0; // 0 running, 1 cancelled, 2 terminated, 3 killed
    const auto grace = std::chrono::duration<double>(m_graceSeconds);
    // Each pass reaps the child if it ended, advances the cancel stages and waits up to 20 ms for
    // output. With a grace of 1 s, a stop sends SIGTERM to the whole group after 1 s and SIGKILL
    // after 2 s.
    for (;;) {
        const pid_t ended = waitpid(pid, &waitStatus, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) break;
        if (m_stop.load()) {
            const Clock::time_point now = Clock::now();
            if (stage == 0) {
                cancelledAt = now;
                stage = 1;
            } else if (stage == 1 && now - cancelledAt >= grace) {
                kill(-pid, SIGTERM);
                stage = 2;
            } else if (stage == 2 && now - cancelledAt >= 2 * grace) {
                kill(-pid, SIGKILL);
                stage = 3;
            }
        }
        if (pipeOpen) {
            pollfd fd{pipeFds[0], POLLIN, 0};
            if (poll(&fd, 1, 20) > 0) {
                char chunk[512];
                const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
                // Past the limit chunks are still read but dropped, keeping the pipe drained so
                // the converter does not stall writing; one chunk can carry the text up to 511
                // bytes past the limit.
                if (n > 0 && messages.size() < kMessageLimit)
                    messages.append(chunk, size_t(n));
                else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                    pipeOpen = false;
            }
        } else {
            usleep(20000);
        }
    }
    // A cancelled converter may have left helpers in its group.
    if (stage > 0) kill(-pid, SIGKILL);
    // What it wrote just before it ended.
    while (pipeOpen && messages.size() < kMessageLimit) {
        char chunk[512];
        const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0 && !(n < 0 && errno == EINTR)) break;
        if (n > 0) messages.append(chunk, size_t(n));
    }
    if (pipeFds[0] >= 0) close(pipeFds[0]);
    removeBlock();

    // Any stop seen while the converter ran counts as cancelled, even if it then exited with 0.
    if (stage > 0) {
        *reason = "中止しました";
        return -1;
    }
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) return 0;
    if (WIFSIGNALED(waitStatus)) {
        const int sig = WTERMSIG(waitStatus);
        *reason = "変換プログラムがシグナル " + std::to_string(sig) + " (" + strsignal(sig) +
                  ") で終わりました";
    } else {
        *reason = "変換プログラムが終了コード " + std::to_string(WEXITSTATUS(waitStatus)) +
                  " で終わりました";
    }
    const std::string said = firstLine(messages);
    if (!said.empty()) *reason += ": " + said;
    return -1;
}

// [SECTION] Progress, collecting and cancel -----------------------------------------

double JobQueue::pollProgress() {
    // A negative cell means a stop was written; the block is then not read and the stop value is
    // returned as it stands.
    if (loadCell(m_progress) >= -1e-6) {
        std::lock_guard<std::mutex> hold(m_blockMutex);
        double value = 0.0;
        // Only the converter job maps the block, and it leaves the cell to
        // the GUI meanwhile; a stop written since is kept.
        if (m_block.IsOpen() && m_block.Read(&value) && std::isfinite(value) && value >= -1e-6) {
            // compare_exchange replaces only a non-negative cell, so a cancel storing -2 between
            // the two loads is not overwritten by the converter's value.
            double seen = loadCell(m_progress);
            if (seen >= -1e-6)
                std::atomic_ref<double>(m_progress)
                    .compare_exchange_strong(seen, value, std::memory_order_relaxed);
        }
    }
    return loadCell(m_progress);
}

bool JobQueue::cancelled() const { return loadCell(const_cast<double&>(m_progress)) < -1.0; }

void JobQueue::dropJob(const Job& job) {
    // Temporary files are created when a conversion is queued.
    if (job.kind == Convert) unlink(job.output.c_str());
    if (job.kind == LoadConverted) unlink(job.text.c_str());
}

JobQueue::Finished JobQueue::collect() {
    Finished finished;
    if (m_jobs.empty()) return finished;
    if (m_thread.joinable()) m_thread.join();
    finished.job = std::move(m_jobs.front());
    finished.result = m_result;
    finished.reason = m_reason;
    finished.warnings = m_warnings;
    // A stopped check writes -2 into the cell without setting the stop flag, so both sources are
    // checked.
    finished.cancelled = m_stop.load() || loadCell(m_progress) < -1.0;
    if (m_checkStopped) {
        // Only the check was stopped: the jobs behind it go on.
        m_checkStopped = false;
        // The cell returns to 0 so that cancelled() stops reporting a stop for the jobs behind the
        // check.
        storeCell(m_progress, 0.0);
    }
    m_jobs.erase(m_jobs.begin());
    m_done.store(false);
    // A conversion that failed leaves nothing worth loading.
    if (finished.job.kind == Convert && !finished.reason.empty() && !m_jobs.empty() &&
        m_jobs.front().kind == LoadConverted && m_jobs.front().text == finished.job.output) {
        // The paired load goes too, with its temporary file, so a failed conversion reports one
        // failure for the pair.
        dropJob(m_jobs.front());
        m_jobs.erase(m_jobs.begin());
    }
    return finished;
}

void JobQueue::reset() {
    for (const Job& job : m_jobs) dropJob(job);
    m_jobs.clear();
    storeCell(m_progress, 0.0);
}

void JobQueue::stopRunningCheck() {
    // Only a running CheckPath job is stopped; a waiting one or any other kind is left alone.
    if (m_jobs.empty() || m_jobs.front().kind != CheckPath || !m_thread.joinable()) return;
    m_checkStopped = true;
    storeCell(m_progress, -2.0);
}

std::vector<JobQueue::Finished> JobQueue::cancel() {
    std::vector<Finished> ended;
    m_stop.store(true);
    // The stop goes three ways: the flag the worker polls, -2 in the shared cell, and -2 in the
    // converter's block when one is open.
    storeCell(m_progress, -2.0);
    {
        std::lock_guard<std::mutex> hold(m_blockMutex);
        if (m_block.IsOpen()) {
            const double cancelled = -2.0;
            m_block.Write(&cancelled);
        }
    }
    if (m_thread.joinable()) ended.push_back(collect());
    reset();
    m_stop.store(false);
    return ended;
}
