#include "device/ErrorLog.h"

#include "files/FileAccess.h"

#include <QDir>
#include <QFile>

namespace zolt {

ErrorLog::ErrorLog(const QString& programDir) : m_path(QDir(programDir).filePath(FileName)) {}

void ErrorLog::Append(const QStringList& texts) const {
    QByteArray bytes;
    for (const QString& text : texts) {
        // Entries carry CR LF already; a bare LF or CR from elsewhere becomes CR LF as well.
        QString t = text;
        t.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
        bytes += t.toUtf8() + "\r\n";
    }
    // A FIFO or a device under the log's name would keep the store waiting on its open for ever.
    QFile file;
    if (auto why = OpenAppend(file, m_path))
        throw ErrorLogError(QString("Unable to open file \"%1\": %2").arg(m_path, *why).toStdString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw ErrorLogError(
            QString("Unable to write file \"%1\": %2").arg(m_path, file.errorString()).toStdString());
}

} // namespace zolt
