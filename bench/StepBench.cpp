// What a wheel spin or a paint stroke costs on the pattern page: one transform with the page's
// redraw, and Shift-paint sweeps across the bars, each bar change followed by the redraw it causes.
// Goal: under 2 ms per transform and per bar. Runs offscreen.
#include "editors/PatternEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

using namespace zolt;

namespace {

struct Page {
    TSession device, resource;
    EditorState state;
    RandomSource random{7};
    std::unique_ptr<PatternEditor> editor;

    Page() {
        state.DeviceSession = &device;
        state.ResourceSession = &resource;
        state.ShownSession = &device;
        state.Random = &random;
        state.SendLine = [](const QString&) { return -1; }; // no device connected
        state.ElementChanged = [](ElementKind, int, const QString&) {};
        editor = std::make_unique<PatternEditor>(state);
        editor->resize(940, 300);
        editor->show();
        editor->TakePatternBackup();
        editor->ShowPattern(0, device);
        QApplication::processEvents();
    }
};

void Move(QWidget* w, int y) {
    const QPointF at(w->width() / 2.0, y);
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// A roll (the transform a wheel notch over the roll control makes) and the page painted again.
static void BM_PatternRollAndRedraw(benchmark::State& st) {
    Page p;
    for (auto _ : st) {
        p.editor->udPatRollClick(true);
        p.editor->repaint();
    }
}
BENCHMARK(BM_PatternRollAndRedraw)->Unit(benchmark::kMicrosecond);

static void BM_PatternRandomiseAndRedraw(benchmark::State& st) {
    Page p;
    p.editor->limits()->setLimits({0, 20});
    for (auto _ : st) {
        p.editor->stRandomisePClick();
        p.editor->repaint();
    }
}
BENCHMARK(BM_PatternRandomiseAndRedraw)->Unit(benchmark::kMicrosecond);

// A Shift-paint sweep across the pattern page's 16 bars; each bar writes the pattern, rebuilds its
// line, shows the page, takes the backup, and is painted.
static void BM_PatternShiftPaintSweep(benchmark::State& st) {
    Page p;
    p.state.PaintValues = true;
    p.state.ShiftDown = true;
    int y = 0;
    for (auto _ : st) {
        for (int n = 1; n <= PatternStepCount; ++n) {
            Move(p.editor->bars()->bar(n), (y + n * 11) % ValueBar::BarHeight);
            p.editor->repaint();
        }
        y += 7;
    }
    p.editor->bars()->EndStroke();
    st.SetItemsProcessed(st.iterations() * PatternStepCount);
}
BENCHMARK(BM_PatternShiftPaintSweep)->Unit(benchmark::kMicrosecond);

// The same sweep across a row of 32 beat bars: each bar writes a rhythm, rebuilds its line, shows all
// 32 bars again, takes the backup, and is painted.
static void BM_BeatRowShiftPaintSweep(benchmark::State& st) {
    TSession session;
    EditorState state;
    state.PaintValues = true;
    state.ShiftDown = true;
    QWidget host;
    auto* row = new ValueBarRow(QStringLiteral("pbBeat"), RhythmBeatCount, state, 27, 22, &host);
    host.resize(row->size());
    host.show();
    TRhythm& rhythm = *session.Rhythms[0];
    row->hooks.BarChanged = [&](int n, int32_t v) {
        rhythm.Beats[size_t(n - 1)] = v;
        rhythm.BuildLine();
        for (int i = 1; i <= RhythmBeatCount; ++i) {
            row->bar(i)->setMaximum(BeatBarMaximum);
            row->bar(i)->setValue(rhythm.Beats[size_t(i - 1)]);
        }
        TSession::CopyRhythm(rhythm, *session.RhythmBackup);
    };
    QApplication::processEvents();
    int y = 0;
    for (auto _ : st) {
        for (int n = 1; n <= RhythmBeatCount; ++n) {
            Move(row->bar(n), (y + n * 5) % ValueBar::BarHeight);
            host.repaint();
        }
        y += 3;
    }
    row->EndStroke();
    st.SetItemsProcessed(st.iterations() * RhythmBeatCount);
}
BENCHMARK(BM_BeatRowShiftPaintSweep)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
