#include "app/Sharing.h"

#include "app/AppTexts.h"

#include "files/FileAccess.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

#ifndef ZOLT_FORUM_URL
#define ZOLT_FORUM_URL ""
#endif
#ifndef ZOLT_DONATE_URL
#define ZOLT_DONATE_URL ""
#endif

namespace zolt {

namespace {
// Everything but letters, digits, "-._~" and the given characters is percent-encoded.
QString Encoded(const QString& text, const QByteArray& keep = "/") {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}
} // namespace

QUrl MailtoLink(const QString& recipient, const QString& path) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // "@" and "," (between addresses) keep their meaning in the address part.
    url.setPath(Encoded(recipient, "@,"), QUrl::StrictMode);
    // The values go in already encoded, so the query keeps "&", "=", "#" and "+" of a path as data.
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("attach"), Encoded(path)},
                         {QStringLiteral("subject"), Encoded(apptexts::MailSubject)},
                         {QStringLiteral("body"), Encoded(apptexts::MailBody)}});
    url.setQuery(query);
    return url;
}

std::optional<QString> FileAsClipboardText(const QString& path, QString* error) {
    QFile f;
    if (auto why = OpenInput(f, path)) {
        if (error) *error = QStringLiteral("Unable to open file \"%1\": %2").arg(path, *why);
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("Unable to read file \"%1\": %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

QString ForumAddress() {
    return QString::fromUtf8(ZOLT_FORUM_URL);
}
QString DonateAddress() {
    return QString::fromUtf8(ZOLT_DONATE_URL);
}

} // namespace zolt
