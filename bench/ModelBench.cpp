// Model hot paths: a full session's lines rebuilt and re-parsed (what a file save followed by a
// load does), and the longest single line.
#include "model/Session.h"

#include <benchmark/benchmark.h>

using namespace zolt;

static void BM_BuildAllThenParseAll(benchmark::State& state) {
    TSession session;
    session.SetRangeCheck(true);
    for (auto _ : state) {
        session.BuildAll();
        session.ParseAll(true);
        benchmark::DoNotOptimize(session.Patterns[0]->Steps[0]);
    }
    state.SetItemsProcessed(state.iterations() * SessionElementCount);
}
BENCHMARK(BM_BuildAllThenParseAll);

static void BM_ParseChordSeqLine(benchmark::State& state) {
    TStrLine line(ChordSeqValueCount, 7);
    line.Line = TChordSeq::DefaultLine;
    for (auto _ : state) {
        line.Parse();
        benchmark::DoNotOptimize(line.Values.data());
    }
}
BENCHMARK(BM_ParseChordSeqLine);
