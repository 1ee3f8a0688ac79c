/*
 * Builds two clipboard notices by setting a file path on its own line within fixed text.
 */
#include "app/AppTexts.h"

namespace zolt::apptexts {

QString FileInClip(const QString& path) {
    return QStringLiteral(" File:\r\n%1\r\n is in the clipboard. ").arg(path);
}

QString FileNameInClip(const QString& path) {
    return QStringLiteral(" Filename :\r\n%1\r\n is in the clipboard. ").arg(path);
}

} // namespace zolt::apptexts
