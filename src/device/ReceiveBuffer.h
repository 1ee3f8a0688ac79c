#pragma once
// What the device sent since the buffer was last cleared, as lines. Bytes arrive in arbitrary
// pieces; a line ends at CR LF, LF or CR, and an unfinished last line is kept as the tail until its
// end arrives (a CR at the end of one piece and an LF at the start of the next are one line break).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zolt {

class ReceiveBuffer {
public:
    void append(const QByteArray& bytes);
    // Adds a whole line as if it had been received (the session file loader logs into the buffer).
    void appendLine(const QString& line);
    void clear();
    // Forgets the first n complete lines (they have been dealt with); the rest stays.
    void dropLines(int n);

    // Lines whose line break has arrived.
    const QStringList& completeLines() const { return m_lines; }
    // The unfinished last line, empty when the text received so far ends with a line break.
    const QString& tail() const { return m_tail; }
    // The received text split at its line breaks: the complete lines, then the tail when not empty.
    QStringList lines() const;
    bool isEmpty() const { return m_lines.isEmpty() && m_tail.isEmpty(); }
    // Bytes appended since the last clear (line breaks included; the LF of a CR LF split across a
    // clear is not counted, since it belongs to the answer before).
    qint64 byteCount() const { return m_bytes; }
    // The last byte received was a CR: an LF that comes next only ends that line.
    bool endsInCR() const { return m_afterCR; }

private:
    QStringList m_lines;
    QString m_tail;
    bool m_afterCR = false; // the last byte was a CR: an LF that follows belongs to it
    qint64 m_bytes = 0;
};

} // namespace zolt
