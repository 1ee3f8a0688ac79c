// Arbitrary bytes as a session file: check, load, parse with range checking, and a save and reload
// that must give back exactly what was loaded.

#include "FuzzSupport.h"
#include "files/SessionFile.h"
#include "model/Session.h"

#include <QByteArray>

#include <string>
#include <vector>

using namespace zolt;

namespace {

std::vector<std::string> Contents(const TSession& s) {
    std::vector<std::string> out;
    for (TElement* e : s.Elements()) {
        out.push_back(e->Name);
        out.push_back(e->DumpHeader);
        for (const TStrLine* l : std::as_const(*e).LineObjects())
            out.push_back(l->Line);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int check = CheckXMLBytes(bytes);
    FUZZ_CHECK(check >= 0 && check <= 3);

    TSession session([](const std::string& message) { FUZZ_CHECK(!message.empty()); });
    const LoadOutcome loaded = LoadSessionBytes(bytes, QStringLiteral("fuzz.ses"), session);
    if (!loaded.ok) return 0;

    // Saving names every blank element; after that, writing and reading must be lossless.
    const QByteArray saved = SessionFileBytes(session, {loaded.Version, loaded.Serial}, loaded.DateSaved);
    FUZZ_CHECK(CheckXMLBytes(saved) == 0);
    TSession reloaded;
    const LoadOutcome again = LoadSessionBytes(saved, QStringLiteral("again.ses"), reloaded);
    FUZZ_CHECK(again.ok && again.complete && again.messages.isEmpty());
    FUZZ_CHECK(Contents(reloaded) == Contents(session));
    FUZZ_CHECK(again.Version == loaded.Version && again.Serial == loaded.Serial &&
               again.DateSaved == loaded.DateSaved);

    session.SetRangeCheck(true);
    for (TElement* e : session.Elements()) {
        try {
            e->ParseLine(false);
        } catch (const ConvertError&) {
        }
    }
    session.BuildAll();
    return 0;
}
