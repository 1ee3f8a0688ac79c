// The "Edit / Create Session" page's element boxes and resource lists.

#include "app/Main.h"

namespace zolt {

void TfMain::FillDeviceBoxes() {}
void TfMain::FillResourceLists() {}
void TfMain::SelectFirstElements() {}

} // namespace zolt
