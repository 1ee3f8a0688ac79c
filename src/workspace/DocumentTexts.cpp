/*
 * Builds the label, caption and message texts that carry a path, a file name or the list of
 * missing elements. Texts meant for a single line pass the list through OneLine, while the save
 * question keeps its CR LF breaks. Nothing is shown or stored here.
 */
#include "workspace/DocumentTexts.h"

namespace zolt::doctexts {

QString IncompleteLoad(const QString& path) {
    return path + QStringLiteral(" (incomplete load)");
}

namespace {
// Works on a copy because replace changes the string in place: "A" and "B" parted by CR LF become
// "A; B".
QString OneLine(const QString& missing) {
    return QString(missing).replace(QStringLiteral("\r\n"), QStringLiteral("; "));
}
} // namespace

QString IncompleteFetchLabel(const QString& missing) {
    return QStringLiteral(" ZOLT Session fetched INCOMPLETE, file not saved. Missing %1 ")
        .arg(OneLine(missing));
}

QString IncompleteCaption(const QString& missing) {
    return QStringLiteral(" - INCOMPLETE: missing %1").arg(OneLine(missing));
}

QString IncompleteFetchSaveQuestion(const QString& missing) {
    return QStringLiteral("The ZOLT did not send its whole session. These elements got no data and hold "
                          "what was on the screen before the fetch:\r\n%1\r\n"
                          "Saving it over a good backup loses that backup's elements.\r\nSave it anyway?")
        .arg(missing);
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

} // namespace zolt::doctexts
