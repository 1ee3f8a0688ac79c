#include "device/ReceiveBuffer.h"

namespace zolt {

void ReceiveBuffer::append(const QByteArray& bytes) {
    // The device speaks ASCII; Latin-1 keeps any stray byte as one character instead of dropping it.
    for (char c : bytes) {
        if (c == '\n' && m_afterCR) {
            m_afterCR = false;
            continue;
        }
        ++m_bytes;
        m_afterCR = c == '\r';
        if (c == '\r' || c == '\n') {
            m_lines << m_tail;
            m_tail.clear();
        } else {
            m_tail += QChar::fromLatin1(c);
        }
    }
}

void ReceiveBuffer::appendLine(const QString& line) {
    if (!m_tail.isEmpty()) {
        m_lines << m_tail;
        m_tail.clear();
    }
    m_lines << line;
    m_afterCR = false;
}

void ReceiveBuffer::clear() {
    // m_afterCR survives: an answer judged complete at its CR may still have its LF on the way, and
    // that LF must not become an empty first line of the next answer.
    m_lines.clear();
    m_tail.clear();
    m_bytes = 0;
}

void ReceiveBuffer::dropLines(int n) {
    m_lines.erase(m_lines.begin(), m_lines.begin() + qBound(0, n, int(m_lines.size())));
}

QStringList ReceiveBuffer::lines() const {
    if (m_tail.isEmpty()) return m_lines;
    QStringList all = m_lines;
    all << m_tail;
    return all;
}

} // namespace zolt
