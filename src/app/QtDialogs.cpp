/*
 * Puts messages, questions and file choices to the user through modal Qt dialogs, or prints them
 * to standard error and answers at once in runs without a person. A cancelled dialog comes back as
 * an empty optional, and chosen paths carry the platform's own separators. Besides the parent
 * window, the one thing kept between calls is the file name last chosen for saving.
 */
#include "app/QtDialogs.h"

#include "app/AppTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>

namespace zolt {

namespace {
// Message texts carry CR LF; Qt's plain-text labels break at LF only and would show the CR.
QString ForDisplay(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}
} // namespace

void QtDialogs::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, apptexts::AppTitle, ForDisplay(text), QMessageBox::Ok, m_parent);
    // Left to itself the box would guess the format, and a text that looks like HTML would be
    // shown as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::question(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, ForDisplay(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    // Enter, Escape and closing the box all mean No, so Yes takes a deliberate choice.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::questionYesNoCancel(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, ForDisplay(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setTextFormat(Qt::PlainText);
    // Unlike in question, Enter means Yes here, while Escape or closing the box gives Cancel.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtDialogs::saveFileName(const QString& dir, const QString& name, const QString& ext) {
    QFileDialog dialog(m_parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(dir);
    // Added to a name typed without an extension: with ext "abc", "song" becomes "song.abc".
    dialog.setDefaultSuffix(ext);
    dialog.setNameFilters({QStringLiteral("ZOLT Session (*.%1)").arg(ext), QStringLiteral("All files (*)")});
    // The file dialog asks before replacing a file; the save itself asks about the backup it makes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The caller's name counts only until the first accepted save; after that the last chosen name
    // is offered, in whatever folder dir gives.
    dialog.selectFile(m_lastSaveName.isEmpty() ? name : m_lastSaveName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().constFirst();
    // Stored only after the dialog was accepted, so cancelling keeps the earlier name. The folder
    // is dropped.
    m_lastSaveName = QFileInfo(path).fileName();
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtDialogs::openFileName(const QString& dir) {
    QString path = QFileDialog::getOpenFileName(m_parent, QString(), dir);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtDialogs::directory(const QString& start) {
    QString path = QFileDialog::getExistingDirectory(m_parent, QString(), start);
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path);
}

std::optional<QString> QtDialogs::text(const QString& title, const QString& prompt, const QString& preset) {
    bool ok = false;
    // ok tells a cancelled dialog from an empty entry: OK on an empty field returns an empty
    // string, not an empty optional.
    QString t = QInputDialog::getText(m_parent, title, ForDisplay(prompt), QLineEdit::Normal, preset, &ok);
    if (!ok) return std::nullopt;
    return t;
}

void HeadlessDialogs::message(const QString& text) {
    std::fprintf(stderr, "%s\n\n", qPrintable(ForDisplay(text)));
    std::fflush(stderr);
}

bool HeadlessDialogs::question(const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n(answered No)\n\n", qPrintable(title), qPrintable(ForDisplay(text)));
    std::fflush(stderr);
    return false;
}

Dialogs::Answer HeadlessDialogs::questionYesNoCancel(const QString& title, const QString& text) {
    // question prints the text and returns false, so the result is No and never Cancel.
    return question(title, text) ? Answer::Yes : Answer::No;
}

} // namespace zolt
