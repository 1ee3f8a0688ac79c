// Built only while the device library has no fetch and store commands yet: the buttons that would
// start them stay disabled, so that nothing looks like it works when it does not.

#include "app/AppTexts.h"
#include "app/Main.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace zolt {

namespace at = apptexts;

struct SessionCommands {};

void SessionCommandsDeleter::operator()(SessionCommands* s) const { delete s; }

void TfMain::BuildSessionCommands() {
    QStringList names = {"bFetchSession", "bSendZOLTSession", "bEditSendZOLT"};
    names += at::StoreButtonNames;
    for (const QString& name : names)
        if (auto* b = findChild<QAbstractButton*>(name)) {
            b->setEnabled(false);
            b->setProperty("keepDisabled", true);
        }
    for (int i = 0; i < at::ComSendItems.size(); ++i)
        findChild<QRadioButton*>(QStringLiteral("rgComSend%1").arg(i))->setEnabled(false);
}

bool TfMain::SessionCommandsBuilt() const { return false; }
void TfMain::SyncSessionSettings() {}
void TfMain::bFetchSessionClick() {}
void TfMain::bSendZOLTSessionClick() {}
void TfMain::bStoreClick(const QString&) {}
void TfMain::SendElement(ElementKind, int, bool) {}
void TfMain::rgComSendClick(int) {}

} // namespace zolt
