#pragma once
// The port dialog: one edit for the device's port name, OK and Cancel (Cancel also on Escape).

#include <QDialog>

class QLineEdit;

namespace zolt {

class TfEditSerial : public QDialog {
    Q_OBJECT
public:
    explicit TfEditSerial(QWidget* parent = nullptr);

    QString portName() const;
    void setPortName(const QString& name);
    QLineEdit* leSerialPort() const { return m_edit; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_edit;
};

} // namespace zolt
