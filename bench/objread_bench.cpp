// The object reader's name indexes: adding and finding symbols by name
// should stay close to constant time per name as the tables grow.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "objread/model.h"
#include "objread/omfcore.h"

namespace {

void BM_SymbolTableAddAndFind(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) names.push_back("symbol_" + std::to_string(i * 7919));
  for (auto _ : state) {
    objread::OmfCore reader(0);
    auto* table = objread::Roots().publics;
    for (int i = 0; i < count; ++i) table->Add(new objread::OISym(names[static_cast<size_t>(i)].c_str(), 8, 0, i));
    for (const std::string& n : names) benchmark::DoNotOptimize(table->FindByName(n.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SymbolTableAddAndFind)->Arg(1000)->Arg(10000)->Arg(50000);

}  // namespace
