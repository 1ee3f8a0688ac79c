#include "device/Console.h"

#include <QRegularExpression>

namespace zolt {

void Console::append(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    m_lines << text.split(breaks);
    trim();
    emit changed();
}

void Console::replace(const QStringList& lines) {
    m_lines = lines;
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
