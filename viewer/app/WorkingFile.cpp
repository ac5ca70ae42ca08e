#include "WorkingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {
const QString kWorkingName = QStringLiteral("Orvane.mcv");
}

QString workingFilePath(const QString& programDir, bool writable, const QString& stateHome,
                        const QString& home) {
    if (writable) return QDir(programDir).filePath(kWorkingName);
    // The XDG rule: a relative $XDG_STATE_HOME is invalid and ignored.
    const QString base = !stateHome.isEmpty() && QDir::isAbsolutePath(stateHome)
                             ? stateHome
                             : QDir(home).filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("Orvane/") + kWorkingName);
}

QString workingFileForThisProgram() {
    const QString dir = QCoreApplication::applicationDirPath();
    // The file itself may exist read-only in a writable folder; what counts
    // is whether it can be written (or created) there.
    const QString inProgramDir = QDir(dir).filePath(kWorkingName);
    const bool writable = QFileInfo::exists(inProgramDir)
                              ? ::access(QFile::encodeName(inProgramDir).constData(), W_OK) == 0
                              : ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
    const QString path =
        workingFilePath(dir, writable, qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
    if (!writable) QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
