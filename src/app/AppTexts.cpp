#include "app/AppTexts.h"

namespace zolt::apptexts {

QString BadZoltFile(const QString& fileName) {
    return QStringLiteral("File: \"%1\"\r\n is a bad ZOLT file").arg(fileName);
}

QString WrongVersionFile(const QString& fileName) {
    return QStringLiteral("File: \"%1\" \r\nhas the wrong version for this ZOLT library program").arg(fileName);
}

} // namespace zolt::apptexts
