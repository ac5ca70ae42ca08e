// The background jobs as the user meets them: files load and convert on the
// worker while the window keeps answering, the converter runs as a child
// process with its progress block, and cancel or failure leaves no child,
// block or temporary file behind and the scene as it was.
#include "ViewerTestSupport.h"
#include "commands/CommandIds.h"
#include "commands/CommandState.h"
#include "resources/StringTable.h"

#include <CMapping.h>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <cerrno>
#include <csignal>
#include <fendal.h>
#include <unistd.h>

using namespace viewer_test;

namespace {

const QString kConverter = QStringLiteral(ORVANE_BIN_DIR "/Trimbal/Trimbal");

QString blockFile() { return QStringLiteral("/dev/shm/Orvan%1").arg(getpid()); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A tetrahedron: four vertices, four faces.
QByteArray smallPly() {
    return "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
           "property float z\nelement face 4\nproperty list uchar int vertex_indices\n"
           "end_header\n0 0 0\n40 0 0\n0 40 0\n0 0 40\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
}

} // namespace

class JobsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;    // input files
    QTemporaryDir m_tmpDir; // the program's temporary folder: converted files land here

    QString input(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    QStringList convertedFiles() const {
        return QDir(m_tmpDir.path()).entryList({QStringLiteral("OR*.orm")}, QDir::Files);
    }
    // A converter that writes its process id and then does what body says.
    QString fakeConverter(const char* name, const QByteArray& body) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        writeFile(path,
                  "#!/bin/sh\necho $$ > \"" + QFile::encodeName(path) + ".pid\"\n" + body + "\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    static pid_t pidOf(const QString& converter) {
        QFile file(converter + QStringLiteral(".pid"));
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
    }
    void expectNothingLeft() {
        QCOMPARE(frame().jobs().count(), 0);
        QCOMPARE(feGetStatusType(), status::Idle);
        QCOMPARE(convertedFiles(), QStringList());
        QVERIFY(!QFile::exists(blockFile()));
    }

private slots:
    void initTestCase() {
        QVERIFY(QFile::exists(kConverter));
        qputenv("TMPDIR", QFile::encodeName(m_tmpDir.path()));
        frame().jobs().setConverterPath(QFile::encodeName(kConverter).toStdString());
    }
    void init() {
        frame().jobs().setConverterPath(QFile::encodeName(kConverter).toStdString());
        frame().jobs().setCancelGrace(0.3);
    }

    void aPlyFileConvertsThenLoadsAndIsFitted() {
        const int models = countClass(dqCClassStl);
        const QString ply = input(QStringLiteral("tetra.ply"), smallPly());
        const QImage before = viewImage();
        QVERIFY(frame().document().openDocument(ply));
        // A conversion and the load of its result; one waits behind.
        QCOMPARE(frame().jobs().count(), 2);
        QCOMPARE(frame().statusText(), QStringLiteral("  0.0% 1 "));
        QCOMPARE(feGetStatusType(), status::FileJob);
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassStl), models + 1);
        QVERIFY(frame().outputLines().filter(QStringLiteral("エラー")).isEmpty());
        expectNothingLeft();
        // Fitted: the model now fills the middle of the view.
        const QImage after = viewImage();
        const QPoint middle(after.width() / 2, after.height() / 3);
        QVERIFY(before.pixel(middle) != after.pixel(middle) ||
                before.pixel(after.width() / 2, after.height() / 2) !=
                    after.pixel(after.width() / 2, after.height() / 2));
    }

    void anStlFileLoadsInOneJobWithoutABlock() {
        const int models = countClass(dqCClassStl);
        QVERIFY(frame().document().openDocument(sample("vise.stl")));
        QCOMPARE(frame().jobs().count(), 1);
        QCOMPARE(frame().statusText(), QStringLiteral("  0.0%   "));
        bool blockSeen = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                blockSeen = blockSeen || QFile::exists(blockFile());
                return frame().jobs().count() == 0;
            },
            60000));
        QVERIFY(!blockSeen);
        QCOMPARE(countClass(dqCClassStl), models + 1);
        QCOMPARE(frame().statusText(), orvaneString(str::StatusIdle));
        expectNothingLeft();
    }

    void anOddFileNameConvertsAndLoads() {
        const int models = countClass(dqCClassStl);
        const QString ply =
            input(QStringLiteral("-o \"q\" 'x' $(id) 日本語 model.ply"), smallPly());
        QVERIFY(frame().document().openDocument(ply));
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassStl), models + 1);
        QVERIFY(frame().outputLines().filter(QStringLiteral("エラー")).isEmpty());
        expectNothingLeft();
    }

    void aFailingConverterIsReportedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        QTest::newRow("exit code") << QByteArray("echo 'load error' >&2; exit 3")
                                   << QStringLiteral("終了コード 3 で終わりました: load error");
        QTest::newRow("signal") << QByteArray("kill -SEGV $$") << QStringLiteral("シグナル 11");
        QTest::newRow("no triangles")
            << QByteArray("exit 0") << QStringLiteral("三角形がありません");
    }
    void aFailingConverterIsReportedAndChangesNothing() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        const QString converter = fakeConverter("failing.sh", body);
        frame().jobs().setConverterPath(QFile::encodeName(converter).toStdString());
        const int models = countClass(dqCClassStl);
        const int lines = frame().outputLines().size();
        const QString ply = input(QStringLiteral("fails.ply"), smallPly());
        QVERIFY(frame().document().openDocument(ply));
        QVERIFY(waitForJobs());
        const QStringList added = frame().outputLines().mid(lines);
        QCOMPARE(added.size(), 1);
        QVERIFY2(added.first().startsWith(QStringLiteral("エラー")) &&
                     added.first().contains(ply) && added.first().contains(reason),
                 qPrintable(added.first()));
        QVERIFY(frame().statusText().contains(reason));
        QCOMPARE(countClass(dqCClassStl), models);
        expectNothingLeft();
    }

    void theConvertersProgressShowsInTheStatusText() {
        // Writes one half into its progress block (named after -m), then
        // fails after the window has looked at it.
        const QString converter = fakeConverter(
            "half.sh",
            "printf '\\000\\000\\000\\000\\000\\000\\340\\077' | "
            "dd of=/dev/shm/$6 bs=8 count=1 conv=notrunc 2>/dev/null; sleep 1.5; exit 1");
        frame().jobs().setConverterPath(QFile::encodeName(converter).toStdString());
        QProgressBar* bar = frame().findChild<QProgressBar*>(QStringLiteral("progress117"));
        QVERIFY(frame().document().openDocument(input(QStringLiteral("half.ply"), smallPly())));
        QCOMPARE(frame().statusText(), QStringLiteral("  0.0% 1 "));
        QVERIFY(QTest::qWaitFor([] { return frame().statusText() == QStringLiteral(" 50.0% 1 "); },
                                10000));
        QCOMPARE(bar->value(), 50);
        QVERIFY(waitForJobs());
        expectNothingLeft();
    }

    void cancelEndsAHangingConverterAndDropsItsLoad() {
        const QString converter = fakeConverter("hangs.sh", "trap '' TERM; exec sleep 60");
        frame().jobs().setConverterPath(QFile::encodeName(converter).toStdString());
        const int models = countClass(dqCClassStl);
        QVERIFY(frame().document().openDocument(input(QStringLiteral("hang.ply"), smallPly())));
        QVERIFY(
            QTest::qWaitFor([&] { return pidOf(converter) > 0 && QFile::exists(blockFile()); }));
        const pid_t child = pidOf(converter);
        CMapping block; // the converter's view of the block
        QVERIFY(block.Open(("Orvan" + std::to_string(getpid())).c_str()));
        QVERIFY(kill(child, 0) == 0);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(frame().runCommand(cmd::Do));
        QVERIFY(clock.elapsed() < 5000);
        double value = 0.0;
        QVERIFY(block.Read(&value));
        QCOMPARE(value, -2.0);
        // The child (which ignores SIGTERM) was killed and reaped.
        QVERIFY(kill(child, 0) != 0 && errno == ESRCH);
        QCOMPARE(countClass(dqCClassStl), models);
        QCOMPARE(frame().statusText(), QStringLiteral("中止しました"));
        expectNothingLeft();
        QVERIFY(frame().runCommand(cmd::Fit)); // the scene is the GUI's again
    }

    void theWindowAnswersWhileALargeProgramLoads() {
        // About 95 MB of moves.
        const QString nc = m_dir.filePath(QStringLiteral("large.nc"));
        {
            QFile file(nc);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%\nO1000\nG90 G54 G00 X0 Y0 Z50.\nG01 Z0 F500\n");
            QByteArray chunk;
            for (int i = 0; i < 3400000; ++i) {
                chunk += "X" + QByteArray::number(i % 200) + ".5 Y" + QByteArray::number(i % 97) +
                         ".25 Z-1.125 F1200.\n";
                if (chunk.size() > (1 << 20)) {
                    file.write(chunk);
                    chunk.clear();
                }
            }
            file.write(chunk + "M30\n%\n");
        }
        QLineEdit edit;
        edit.show();
        QApplication::setActiveWindow(&edit);
        edit.setFocus();
        const int paths = countClass(dqCClassClPath);
        QVERIFY(frame().document().openDocument(nc));
        QProgressBar* bar = frame().findChild<QProgressBar*>(QStringLiteral("progress117"));
        QVERIFY(bar);
        QList<int> seen;
        int typed = 0;
        QElapsedTimer clock;
        clock.start();
        // How long the reader itself ran: until it wrote 1.0 into the
        // progress cell (the job is collected up to half a second later).
        qint64 loadMs = -1;
        while (frame().jobs().count() > 0 && typed < 200) {
            QTest::keyClick(&edit, Qt::Key_A);
            ++typed;
            if (loadMs < 0 && std::atomic_ref<double>(*frame().jobs().progressCell())
                                      .load(std::memory_order_relaxed) >= 1.0)
                loadMs = clock.elapsed();
            if (feGetStatusType() == status::FileJob && bar->isVisible() &&
                (seen.isEmpty() || seen.last() != bar->value()))
                seen << bar->value();
            QTest::qWait(50);
        }
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), paths + 1);
        // Keys typed during the load arrived while it ran.
        QVERIFY2(edit.text().size() == typed && typed >= 3, qPrintable(edit.text()));
        QVERIFY(!seen.isEmpty()); // the bar was shown during the load
        QVERIFY(loadMs > 0);      // and the reader's end was seen
        // The timer looks every half second: a load that outlasts two looks
        // must have moved the bar.
        if (loadMs > 1200) {
            QVERIFY2(seen.size() >= 2,
                     qPrintable(QStringLiteral("bar values: %1").arg(seen.size())));
            QVERIFY(seen.last() > seen.first());
        }
        QApplication::setActiveWindow(&frame());
    }

    // Last, as its error line stays in the output pane.
    void anNcProgramThatCannotBeReadNamesItsLine() {
        const int paths = countClass(dqCClassClPath);
        // In a folder whose name begins with O, as the temporary folder's
        // does: the file is still taken for what its own name says.
        const QString nc = input(QStringLiteral("bad.nc"), "G00 X1.\nG01 Y2.\nX1.2.3\n");
        QVERIFY(frame().document().openDocument(nc));
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), paths);
        QVERIFY2(frame().outputLines().last().endsWith(
                     QStringLiteral("3 行目を読めません (小数点の位置が正しくありません): X1.2.3")),
                 qPrintable(frame().outputLines().last()));
        QVERIFY(frame().statusText().contains(QStringLiteral("3 行目")));
        // Program flow is no mistake of a word but is not read either; the
        // LinuxCNC reading of a .ngc file names its o-word line.
        const QString flow = input(QStringLiteral("flow.ngc"), "g0 x1\ng1 x2 ; ok\no100 sub\n");
        frame().document().importFiles({flow});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), paths);
        QVERIFY2(frame().outputLines().last().contains(
                     QStringLiteral("3 行目を読めません (変数・式・プログラム制御")),
                 qPrintable(frame().outputLines().last()));
        QVERIFY(frame().outputLines().last().endsWith(QStringLiteral("o100 sub")));
    }

    // After the failures above: what a program that was read holds but its
    // user may not expect is listed under "エラー" as warnings with their
    // first lines, and a LinuxCNC program in lower case with ';' comments
    // loads clean.
    void anNcProgramsWarningsShowWithTheirLines() {
        const int paths = countClass(dqCClassClPath);
        const int before = frame().outputLines().size();
        const QString nc = input(QStringLiteral("warn.nc"),
                                 "G90 G00 X1. Y0\nG01 X10 F100.\nx5. y5.\nM98 P10\nM30\n");
        const QString ngc =
            input(QStringLiteral("rim.ngc"),
                  "g21 g90 ; metric\ng0 x0 y0 z5\ng1 z-1 f200\ng2 x20 y0 r10\nm2\n");
        frame().document().importFiles({nc, ngc});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), paths + 2);
        const QStringList added = frame().outputLines().mid(before);
        const QStringList warnings = added.filter(QStringLiteral("警告: "));
        QVERIFY2(warnings.size() == 3, qPrintable(added.join(QLatin1Char('\n'))));
        QVERIFY(warnings[0].contains(QStringLiteral("warn.nc: 2 行目: 小数点のない数値")));
        QVERIFY(warnings[1].contains(
            QStringLiteral("warn.nc: 3 行目: 小文字のワードは無視しました (2 件)")));
        QVERIFY(warnings[2].contains(QStringLiteral("warn.nc: 4 行目: サブプログラム呼び出し")));
        QVERIFY(added.filter(QStringLiteral("rim.ngc")).filter(QStringLiteral("警告")).isEmpty());
        QVERIFY(frame().grab().save(shotPath(QStringLiteral("nc-warnings.png"))));

        // The LinuxCNC sample and the Fanuc-style one load without a word.
        const int lines = frame().outputLines().size();
        frame().document().importFiles(
            {QStringLiteral(ORVANE_SOURCE_DIR "/samples/rim-finish.ngc"),
             QStringLiteral(ORVANE_SOURCE_DIR "/samples/drill-contour.nc")});
        QVERIFY(waitForJobs());
        QCOMPARE(countClass(dqCClassClPath), paths + 4);
        const QStringList after = frame().outputLines().mid(lines);
        QVERIFY2(after.filter(QStringLiteral("警告")).isEmpty() &&
                     after.filter(QStringLiteral("エラー")).isEmpty(),
                 qPrintable(after.join(QLatin1Char('\n'))));
    }
};

ORVANE_VIEWER_TEST_MAIN(JobsTest)
#include "JobsTest.moc"
