#include "app/AppTexts.h"

namespace zolt::apptexts {

QString IncompleteLoad(const QString& path) {
    return path + QStringLiteral(" (incomplete load)");
}

QString ValuesNotConverted(const QString& fileName, const QStringList& elementErrors) {
    QStringList parts;
    for (const QString& e : elementErrors)
        parts << e + QStringLiteral("\r\n(in the file \"%1\")").arg(fileName);
    return parts.join(QStringLiteral("\r\n"));
}

QString BadZoltFile(const QString& fileName) {
    return QStringLiteral("File: \"%1\"\r\n is a bad ZOLT file").arg(fileName);
}

QString WrongVersionFile(const QString& fileName) {
    return QStringLiteral("File: \"%1\" \r\nhas the wrong version for this ZOLT library program")
        .arg(fileName);
}

QString FileInClip(const QString& path) {
    return QStringLiteral(" File:\r\n%1\r\n is in the clipboard. ").arg(path);
}

QString FileNameInClip(const QString& path) {
    return QStringLiteral(" Filename :\r\n%1\r\n is in the clipboard. ").arg(path);
}

} // namespace zolt::apptexts
