#pragma once

#include <QString>

namespace zolt {

class TfMain;

// Renders every page and sub-page of the window to "<dir>/<page>.png", and the help chart to
// "<dir>/help-keys.png". False (with the reason on standard error) when a file could not be written.
bool SaveScreenshots(TfMain& window, const QString& dir);

} // namespace zolt
