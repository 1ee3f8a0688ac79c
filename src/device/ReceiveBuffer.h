#pragma once
// What the device sent since the buffer was last cleared, as lines. Bytes arrive in arbitrary
// pieces; a line ends at CR LF, LF or CR, and an unfinished last line is kept as the tail until its
// end arrives (a CR at the end of one piece and an LF at the start of the next are one line break).
//
// Bounded against a device that sends without end: a line longer than any line the device can send
// (MaxLineBytes), or one whose bytes keep trickling in for longer than a whole line takes (MaxLineMs,
// when the caller gives arrival times), is noise: it is dropped as far as its line end, and only
// counted. Past MaxHeldLines complete lines (a few of the longest dumps) further lines are noise as
// well. Noise never becomes a line, and arriving noise is no progress of an answer.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zolt {

class ReceiveBuffer {
public:
    // The longest line the device sends is a chord sequence line: "<CSeq1-", 106 values of at most 11
    // characters each ("-2147483648") with their commas, and ">": 1279 bytes. With a margin:
    static constexpr int MaxLineBytes = 2048;
    // A line that takes longer than this from its first byte to its end is no line of the device
    // (the longest takes 0.1 s at 128000 baud, 1.4 s at 9600).
    static constexpr int MaxLineMs = 1500;
    // Four of the longest dumps (the presets: 8 headers and 80 layer lines).
    static constexpr int MaxHeldLines = 4 * 88;

    // Appends bytes as received; `now` (ms, any monotonic scale; negative: unknown) lets a line that
    // trickles in for longer than MaxLineMs turn into noise. True when the bytes added to the lines
    // or the tail (an answer made progress), false when they were all noise or line ends only.
    bool append(const QByteArray& bytes, qint64 now = -1);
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
    // Bytes kept since the last clear (line breaks included, noise not; the LF of a CR LF split
    // across a clear is not counted, since it belongs to the answer before).
    qint64 byteCount() const { return m_bytes; }
    // Bytes dropped as noise since the last clear, and the lines they made.
    qint64 noiseBytes() const { return m_noiseBytes; }
    int noiseLines() const { return m_noiseLines; }
    // The last byte received was a CR: an LF that comes next only ends that line.
    bool endsInCR() const { return m_afterCR; }

private:
    void dropTail();

    QStringList m_lines;
    QString m_tail;
    bool m_afterCR = false;  // the last byte was a CR: an LF that follows belongs to it
    bool m_dropping = false; // inside a line that is noise: everything up to its end goes
    qint64 m_tailSince = -1; // when the tail's first byte came (-1: unknown or no tail)
    qint64 m_bytes = 0;
    qint64 m_noiseBytes = 0;
    int m_noiseLines = 0;
};

} // namespace zolt
