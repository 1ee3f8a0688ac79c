/*
 * Builds a small modal dialog around one line edit and two buttons. A caller puts the current name
 * in with setPortName, shows the dialog and reads portName afterwards; the text stays as typed
 * after Cancel too, so the dialog's result decides whether to use it.
 */
#include "app/EditSerial.h"

#include "app/AppTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zolt {

TfEditSerial::TfEditSerial(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this)) {
    setObjectName(QStringLiteral("fEditSerial"));
    setWindowTitle(apptexts::EditSerialCaption);
    setFixedSize(250, 120);
    setModal(true);
    auto* box = new QVBoxLayout(this);
    auto* label = new QLabel(apptexts::EditSerialLabel, this);
    label->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("leSerialPort"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbEditSerial"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(label);
    box->addWidget(m_edit);
    box->addStretch();
    box->addWidget(buttons);
}

QString TfEditSerial::portName() const {
    return m_edit->text();
}
void TfEditSerial::setPortName(const QString& name) {
    m_edit->setText(name);
}

// Selecting the whole text on each show lets typing replace the old name at once.
void TfEditSerial::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_edit->setFocus();
    m_edit->selectAll();
}

} // namespace zolt
