#pragma once
// The request console's lines: what goes to the device and what comes back. Writers append lines
// at the end; identification and dumps replace the whole content with the answer just received.
// The page's text area only shows it (and follows `changed`).

#include <QObject>
#include <QString>
#include <QStringList>

namespace zolt {

class Console : public QObject {
    Q_OBJECT
public:
    // Past MaxLines the oldest DropLines lines go, as often as needed.
    static constexpr int MaxLines = 5000;
    static constexpr int DropLines = 151;

    using QObject::QObject;

    // Appends text as lines: its CR LF, LF or CR breaks start new lines.
    void append(const QString& text);
    void replace(const QStringList& lines);
    void clear();

    const QStringList& lines() const { return m_lines; }
    // The lines joined with "\n", as a text area shows them.
    QString text() const { return m_lines.join('\n'); }

signals:
    void changed();

private:
    void trim();
    QStringList m_lines;
};

} // namespace zolt
