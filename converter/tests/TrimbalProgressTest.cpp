// The progress block and its lock: the block a conversion writes, seen by
// name from another process; a lock held by a live process holds the
// converter back, one held by a killed process does not.

#include "CMapping.h"
#include "TrimbalRun.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A block name of this test process, removed again at the end.
class TestBlock {
public:
    // The name joins a fixed prefix, the process id and the suffix; for example, pid 4711 with "m"
    // gives "Orvan4711m". Each test passes its own suffix, so tests in one process never share a
    // block. Unlinking first removes an object left under that name.
    explicit TestBlock(const char* suffix) : m_name("Orvan" + std::to_string(getpid()) + suffix)
    {
        shm_unlink(("/" + m_name).c_str());
    }
    // shm_unlink needs the leading slash, which CMapping adds by itself (see ShmName below);
    // unlinking a name never created only fails.
    ~TestBlock() { shm_unlink(("/" + m_name).c_str()); }
    const std::string& name() const { return m_name; }
    QString qname() const { return QString::fromStdString(m_name); }

private:
    std::string m_name;
};

}  // namespace

// Two mappings opened by one name see each other's writes, which is how a viewer follows the
// converter.
TEST(CMapping, BlocksOfOneNameShareTheirValue)
{
    TestBlock block("m");
    CMapping viewer, converter;
    ASSERT_TRUE(viewer.Open(block.name().c_str()));
    ASSERT_TRUE(converter.Open(block.name().c_str()));  // opens the existing one
    double v = 0.25, seen = 0.0;
    EXPECT_TRUE(converter.Write(&v));
    EXPECT_TRUE(viewer.Read(&seen));
    EXPECT_EQ(seen, 0.25);

    // Reopening closes the old view first; closing leaves nothing to write to.
    EXPECT_TRUE(converter.Open(block.name().c_str()));
    // After Close, Write and Read return false instead of touching a mapping.
    converter.Close();
    EXPECT_FALSE(converter.IsOpen());
    EXPECT_FALSE(converter.Write(&v));
    EXPECT_FALSE(converter.Read(&seen));
}

TEST(CMapping, NamesThatCannotBeBlocksFailAndLeaveNothingOpen)
{
    CMapping m;
    // An empty name, a bare slash and names with a slash after the first character are rejected;
    // IsOpen is checked after each failed Open.
    for (const char* name : {"", "/", "Orvan/1", "/a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m.Open(name));
        EXPECT_FALSE(m.IsOpen());
    }
    EXPECT_FALSE(m.Open(nullptr));
    // ShmName adds the slash only when it is missing, so both spellings reach the same object.
    EXPECT_EQ(CMapping::ShmName("Orvan12"), "/Orvan12");
    EXPECT_EQ(CMapping::ShmName("/Orvan12"), "/Orvan12");
}

TEST(TrimbalProgress, ABlockMappedByNameEndsBetweenHalfAndOne)
{
    TestBlock block("a");
    CMapping viewer;
    ASSERT_TRUE(viewer.Open(block.name().c_str()));
    const double start = 0.0;
    ASSERT_TRUE(viewer.Write(&start));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* ext : {"ply", "obj", "gts"}) {
        SCOPED_TRACE(ext);
        const double reset = -1.0;
        // The reset to -1 keeps the previous format's final value from passing the range check
        // below.
        ASSERT_TRUE(viewer.Write(&reset));
        const RunResult r = RunProgram(RealTrimbal(), {"-i", ext, "-o", "STL", "-m", block.qname(),
                                                       Fixture(QString("cube.") + ext), dir.filePath("out.orm")});
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        double last = -1.0;
        ASSERT_TRUE(viewer.Read(&last));
        // Only the range [0.5, 1] is required, not exactly 1.
        EXPECT_GE(last, 0.5);
        EXPECT_LE(last, 1.0);
    }
}

TEST(TrimbalProgress, ProgressBeyondTheRangeIsClampedAndTheBlockIsCreatedWhenMissing)
{
    // The recording plug-in reports 250 % while reading and nothing while
    // writing: the block must end at exactly one half. The converter comes
    // first here and creates the block itself.
    TestBlock block("c");
    ProgramFolder folder;
    ASSERT_TRUE(folder.valid());
    // The plug-in goes into the program's own folder as recording.so, so this program finds the
    // "rec" format.
    folder.AddPlugin(TestPlugin("test_recording.so"), "recording.so");
    QFile in(folder.File("in.rec"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // An empty input is enough, because the plug-in reads the file only for "fail" and "normals".
    in.close();
    const RunResult r = RunProgram(
        folder.Program(), {"-m", block.qname(), "-i", "rec", "-o", "rec", in.fileName(), folder.File("o.rec")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CMapping viewer;
    ASSERT_TRUE(viewer.Open(block.name().c_str()));
    double last = -1.0;
    ASSERT_TRUE(viewer.Read(&last));
    EXPECT_EQ(last, 0.5);
}

TEST(TrimbalProgress, ALiveLockHolderHoldsTheConverterBack)
{
    TestBlock block("l");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess p;
    {
        // While held exists, the converter must not finish within 700 ms. Once the scope ends the
        // test expects the lock to be free and the run to finish within 20 s.
        CProgressLock held;
        ASSERT_TRUE(held.held());
        p.start(RealTrimbal(),
                {"-i", "ply", "-o", "stl", "-m", block.qname(), Fixture("cube.ply"), dir.filePath("out.stl")});
        ASSERT_TRUE(p.waitForStarted(10000));
        EXPECT_FALSE(p.waitForFinished(700)) << "the converter wrote without the lock";
    }
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(TrimbalProgress, ALockHeldByAKilledProcessDoesNotHangTheNextConversion)
{
    int ready[2];
    // The pipe lets the parent wait until the child actually holds the lock; otherwise the kill
    // could come before the lock is taken.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        CProgressLock held;
        const char ok = held.held() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // The child waits forever, so the lock stays held until SIGKILL and the child never
        // returns into the test runner.
        for (;;)
            pause();
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, 'y');
    // SIGKILL gives the child no chance to release the lock itself.
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child makes sure it is gone before the conversion starts.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    TestBlock block("k");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RunResult r = RunProgram(
        RealTrimbal(), {"-i", "ply", "-o", "stl", "-m", block.qname(), Fixture("cube.ply"), dir.filePath("out.stl")},
        20000);
    ASSERT_TRUE(r.finished) << "hung on the dead holder's lock";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    CMapping viewer;
    ASSERT_TRUE(viewer.Open(block.name().c_str()));
    double last = -1.0;
    ASSERT_TRUE(viewer.Read(&last));
    EXPECT_EQ(last, 1.0);
}
