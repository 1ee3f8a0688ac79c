#include "device/ReceiveBuffer.h"

namespace zolt {

void ReceiveBuffer::dropTail() {
    m_bytes -= m_tail.size();
    m_noiseBytes += m_tail.size();
    ++m_noiseLines;
    m_tail.clear();
    m_tailSince = -1;
    m_dropping = true;
}

bool ReceiveBuffer::append(const QByteArray& bytes, qint64 now) {
    bool progress = false;
    // The device speaks ASCII; Latin-1 keeps any stray byte as one character instead of dropping it.
    for (char c : bytes) {
        if (c == '\n' && m_afterCR) {
            m_afterCR = false;
            continue;
        }
        m_afterCR = c == '\r';
        if (c == '\r' || c == '\n') {
            if (m_dropping) {
                // The end of a line that was noise: it is over, the next line may be a good one.
                m_dropping = false;
                ++m_noiseBytes;
            } else if (m_lines.size() >= MaxHeldLines) {
                m_noiseBytes += m_tail.size() + 1;
                ++m_noiseLines;
            } else {
                ++m_bytes;
                m_lines << m_tail;
                progress = true;
            }
            m_tail.clear();
            m_tailSince = -1;
            continue;
        }
        if (m_dropping) {
            ++m_noiseBytes;
            continue;
        }
        if (m_tail.isEmpty()) m_tailSince = now;
        const bool tooSlow = now >= 0 && m_tailSince >= 0 && now - m_tailSince > MaxLineMs;
        // A line that cannot be held (too long, too slow, or the buffer is full) is noise from here on.
        if (m_tail.size() >= MaxLineBytes || tooSlow || m_lines.size() >= MaxHeldLines) {
            dropTail();
            ++m_noiseBytes;
            continue;
        }
        ++m_bytes;
        m_tail += QChar::fromLatin1(c);
        progress = true;
    }
    return progress;
}

void ReceiveBuffer::appendLine(const QString& line) {
    if (!m_tail.isEmpty()) {
        m_lines << m_tail;
        m_tail.clear();
    }
    m_lines << line;
    m_afterCR = false;
    m_tailSince = -1;
}

void ReceiveBuffer::clear() {
    // m_afterCR survives: an answer judged complete at its CR may still have its LF on the way, and
    // that LF must not become an empty first line of the next answer. So does m_dropping: the rest of
    // a line of noise is noise in the next answer too.
    m_lines.clear();
    m_tail.clear();
    m_tailSince = -1;
    m_bytes = 0;
    m_noiseBytes = 0;
    m_noiseLines = 0;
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
