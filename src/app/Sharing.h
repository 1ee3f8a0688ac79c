#pragma once
// What the Share Session page's commands compute: the e-mail link, the file's text for the clipboard,
// and the forum and donation addresses this program was built with.

#include <QString>
#include <QUrl>

#include <optional>

namespace zolt {

// "mailto:" + recipient with the parameters attach (the path), subject and body. Recipient and path
// are percent-encoded, so that blanks, "&", "#" or "?" in a path reach the mail program whole.
QUrl MailtoLink(const QString& recipient, const QString& path);

// The file's lines joined by CR LF, without a final line break (lines end at CR LF, LF or CR).
// nullopt when the file cannot be read; error then says why.
std::optional<QString> FileAsClipboardText(const QString& path, QString* error);

// Build options (ZOLT_FORUM_URL, ZOLT_DONATE_URL); empty when not set.
QString ForumAddress();
QString DonateAddress();

} // namespace zolt
