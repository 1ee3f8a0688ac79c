// Arbitrary bytes as the configuration file: read, then a rewrite that must read back to itself.

#include "FuzzSupport.h"
#include "files/Config.h"
#include "model/Session.h"

#include <QByteArray>

using namespace zolt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TSession device, resource;
    const QString programDir = QStringLiteral("/nonexistent-zolt-fuzz/");
    bool loading = false;
    QString port;
    ConfigReadHooks hooks;
    hooks.ConfigLoading = &loading;
    hooks.ComPortRead = [&](const QString& p) {
        FUZZ_CHECK(loading);
        port = p;
    };
    hooks.Sessions = {&device, &resource};

    Settings settings;
    ReadConfigBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), programDir, settings,
                    hooks);
    FUZZ_CHECK(!loading);
    FUZZ_CHECK(device.Presets[0]->RangeCheck == settings.SessionRangeCheck);
    FUZZ_CHECK(settings.MouseWheelDivisor >= 0 && settings.MouseWheelDivisor <= 200);
    FUZZ_CHECK(settings.SleepTimeGet >= 0 && settings.SleepTimeGSend >= 0);

    // A file read without trouble leaves the folder label set; after a failed read it still shows the
    // start-up text, which the next start replaces, so the comparison starts from a set label.
    if (settings.SessionDir == QLatin1String("AppDir/Session"))
        settings.SessionDir = QStringLiteral("/fuzz/sessions");
    const QByteArray written = ConfigBytes(settings, {}, QStringLiteral("now"));
    Settings reread = settings;
    const ConfigReadOutcome out = ReadConfigBytes(written, programDir, reread, hooks);
    FUZZ_CHECK(out.message.isEmpty());
    FUZZ_CHECK(ConfigBytes(reread, {}, QStringLiteral("now")) == written);
    return 0;
}
