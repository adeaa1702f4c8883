// The host program's parse of a scene description (ParseJsonWithUniqueKeys, which refuses a
// key given twice in one object) against the size of one list or one object: a list of n empty
// objects (3 bytes each), a list of n small records like painted instances, and one object of
// n keys.
#include <benchmark/benchmark.h>

#include <string>

#include "json_unique_keys.h"

namespace {

enum Shape { kEmptyObjects = 0, kRecords = 1, kKeys = 2 };

std::string Text(Shape shape, int n) {
  std::string text = shape == kKeys ? "{" : "{\"list\": [";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    switch (shape) {
      case kEmptyObjects: text += "{}"; break;
      case kRecords: text += "{\"source\": 0, \"position\": [" + std::to_string(i) + ", 2, 0]}"; break;
      case kKeys: text += "\"k" + std::to_string(i) + "\": 0"; break;
    }
  }
  text += shape == kKeys ? "}" : "]}";
  return text;
}

void ParseScene(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const std::string text = Text(shape, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    Json parsed = ParseJsonWithUniqueKeys(text, "bench.json");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(ParseScene)
    ->ArgNames({"shape", "n"})
    ->ArgsProduct({{kEmptyObjects, kRecords, kKeys}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
