/*
 * open scans the whole file once in 1 MiB chunks and records the byte offset where each line
 * starts, leaving the file open. line then seeks to a stored offset and reads up to the next start
 * or the recorded size. close forgets the path, size and offsets.
 */
#include "ProgramText.h"

#include <cstring>

bool ProgramText::open(const QString& path) {
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 offset = 0;
    bool lineStart = true;
    for (;;) {
        const qint64 n = m_file.read(chunk.data(), chunk.size());
        if (n < 0) {
            close();
            return false;
        }
        if (n == 0) break;
        const char* data = chunk.constData();
        for (qint64 i = 0; i < n;) {
            // lineStart carries across chunks, so a line split between two chunks is recorded
            // once; a newline at the very end of the file starts no extra line, so "a\nb\n" gives
            // starts 0 and 2.
            if (lineStart) m_starts.push_back(offset + i);
            const void* end = std::memchr(data + i, '\n', std::size_t(n - i));
            lineStart = end != nullptr;
            if (!end) break;
            i = static_cast<const char*>(end) - data + 1;
        }
        offset += n;
    }
    m_size = offset;
    m_path = path;
    return true;
}

void ProgramText::close() {
    m_file.close();
    m_size = 0;
    m_starts.clear();
    m_path.clear();
}

QString ProgramText::line(int number) const {
    if (number < 1 || number > lineCount()) return QString();
    const qint64 start = m_starts[std::size_t(number - 1)];
    const qint64 end = number < lineCount() ? m_starts[std::size_t(number)] : m_size;
    // At most kMaxChars + 2 bytes are read, which leaves room for a "\r\n" after a full-length
    // line.
    const qint64 length = std::min<qint64>(end - start, kMaxChars + 2);
    if (!m_file.seek(start)) return QString();
    QByteArray bytes = m_file.read(length);
    while (!bytes.isEmpty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.chop(1);
    bytes.truncate(kMaxChars);
    return QString::fromUtf8(bytes);
}
