// The text of a program file for showing it line by line: only the offsets
// of its lines are kept, and a line is read from the file when it is shown,
// so a program of hundreds of megabytes costs a few bytes a line. The file
// is read, not mapped: an editor that rewrites it in place must not be able
// to pull the bytes from under the program.
#pragma once

#include <QFile>
#include <QString>
#include <vector>

class ProgramText {
public:
    // Finds the lines of the file; false (and no lines) when it cannot be
    // read. An empty file has no lines.
    bool open(const QString& path);
    void close();
    const QString& path() const { return m_path; }
    int lineCount() const { return int(m_starts.size()); }
    // Line number (1-based) without its line end, cut after kMaxChars
    // bytes; empty for a number outside the file or when the file has
    // shrunk since.
    QString line(int number) const;

    static constexpr int kMaxChars = 512;

private:
    QString m_path;
    mutable QFile m_file;
    qint64 m_size = 0;
    std::vector<qint64> m_starts; // offset of each line
};
