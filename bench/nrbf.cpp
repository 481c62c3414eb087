// Writing and reading the save game's stream for a house of 10,000 items and 2,000 bought
// objects; the bytes per second are the stream's.
#include <benchmark/benchmark.h>

#include "platform/nrbf.hpp"
#include "tests/nrbf/save_graph.hpp"

namespace {

constexpr int kHouseItems = 10'000;
constexpr int kBought = 2'000;

// The graph is built once before the loop, so the time covers only the writing and the freeing of
// each stream.
void BM_NrbfWriteSave(benchmark::State& state) {
  const renovo::GraphObject save = renovo::test::saveGraph(kHouseItems, kBought);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string stream = renovo::writeNrbf(save);
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  // Each iteration writes the same graph, so the last stream's size times the iterations gives the
  // total.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["stream_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NrbfWriteSave)->Unit(benchmark::kMillisecond);

void BM_NrbfReadSave(benchmark::State& state) {
  // Written once, outside the timed loop, so that only reading is measured.
  const std::string stream = renovo::writeNrbf(renovo::test::saveGraph(kHouseItems, kBought));
  for (auto _ : state) {
    renovo::NrbfReadResult r = renovo::readNrbf(stream);
    // A failed read leaves no root to dereference below; the run ends with the reader's error and
    // reports no byte counts.
    if (!r.root) return state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.root->members.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
  state.counters["stream_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_NrbfReadSave)->Unit(benchmark::kMillisecond);

}  // namespace
