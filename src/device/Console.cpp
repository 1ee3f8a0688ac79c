#include "device/Console.h"

#include "device/DeviceTexts.h"

#include <QRegularExpression>

namespace zolt {

void Console::append(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // What the device sent is shown as text: control characters (an escape sequence that would
    // recolour a terminal, a bell) appear escaped.
    for (const QString& line : text.split(breaks))
        m_lines << devtexts::Printable(line);
    trim();
    emit changed();
}

void Console::replace(const QStringList& lines) {
    m_lines.clear();
    for (const QString& line : lines)
        m_lines << devtexts::Printable(line);
    trim();
    emit changed();
}

void Console::clear() {
    m_lines.clear();
    emit changed();
}

void Console::trim() {
    while (m_lines.size() > MaxLines)
        m_lines.erase(m_lines.begin(), m_lines.begin() + DropLines);
}

} // namespace zolt
