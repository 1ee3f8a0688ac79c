// The preset editor's hot paths: showing a preset in the five grids (what selecting a preset box
// does) and one accepted cell edit with its line rebuild. Both run in the window's thread, so they
// must stay well inside a frame for scrolling through presets and choosing entries never to lag.
#include "editors/PickGrid.h"
#include "editors/PresetEditor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace zolt;

namespace {

struct Fixture {
    TSession session;
    EditorState state;
    PresetEditor editor{state};
    Fixture() {
        session.SetRangeCheck(true);
        state.DeviceSession = state.ShownSession = &session;
        state.ElementChanged = [](ElementKind, int, const QString&) {};
        editor.PresetTableLookupFill();
        editor.resize(960, 400);
        editor.show();
    }
};

void BM_ShowPreset(benchmark::State& st) {
    Fixture f;
    int slot = 0;
    for (auto _ : st) {
        f.editor.ShowPreset(slot, f.session);
        slot = (slot + 1) % PresetSlots;
    }
}
BENCHMARK(BM_ShowPreset)->Unit(benchmark::kMicrosecond);

// The same with the grids painted, as the user sees it.
void BM_ShowPresetAndPaint(benchmark::State& st) {
    Fixture f;
    int slot = 0;
    for (auto _ : st) {
        f.editor.ShowPreset(slot, f.session);
        f.editor.repaint();
        slot = (slot + 1) % PresetSlots;
    }
}
BENCHMARK(BM_ShowPresetAndPaint)->Unit(benchmark::kMicrosecond);

// A MOD destination change: the costliest edit (the target-value list is rebuilt as well).
void BM_AcceptedPresetEdit(benchmark::State& st) {
    Fixture f;
    f.editor.ShowPreset(0, f.session);
    PickGrid* mod = f.editor.grid(Grid::PreMod);
    bool flip = false;
    for (auto _ : st) {
        f.editor.sgPreValidateEntry(mod, 3, 1, flip ? QStringLiteral("GlobalKey") : QStringLiteral("CC 120"));
        flip = !flip;
    }
}
BENCHMARK(BM_AcceptedPresetEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
