#pragma once
// "ERROR.LOG" in the program folder: plain text, CR LF line ends, created when missing and only ever
// appended to.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zolt {

// The log could not be created or appended to; its text names the file and the system's reason.
class ErrorLogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ErrorLog {
public:
    explicit ErrorLog(const QString& programDir);

    QString Path() const { return m_path; }
    // Appends each text as one line; line breaks inside a text split it into several. Throws
    // ErrorLogError when the file cannot be opened or written.
    void Append(const QStringList& texts) const;
    void Append(const QString& text) const { Append(QStringList{text}); }

    static constexpr const char* FileName = "ERROR.LOG";

private:
    QString m_path;
};

} // namespace zolt
