// The code generator's per-function cost should stay flat as a unit grows:
// arenas are reset between functions, and nothing of one function is
// searched by the next.  Units of n small functions, each with a few
// temporaries, a loop test and a call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "qrgen/qrgen.h"

namespace {

std::string Unit(int functions) {
  std::string t = "FILE,C:\\src\\bench.c\nLINE,1\n\t@_g,\"g\",64,6,0,3,0\n\t64,x,\"g\",c,6,-1\n";
  for (int i = 0; i < functions; ++i) {
    std::string n = "f" + std::to_string(i);
    t += "LINE," + std::to_string(i + 2) + ",1\n{,1\nBEGIN," + n + "\n\t65,x,\"" + n + "\",c,6,1\n\t,\"a\",6,1\n";
    t += "\t@_" + n + ",\"" + n + "\",65,4,1,3,0\n\tI1,\"i\",6,1,1\n\tT1,6\n\tT2,6\n\tT3,6\n\tT4,6\n";
    t += "=,I1,#0,T1\nLAB,L" + std::to_string(i * 2 + 1) + "\n+,I1,P1,T2\n=,I1,T2\n<,I1,#100,T3\n";
    t += "TRUE,T3,,L" + std::to_string(i * 2 + 1) + "\nCARG,I1\nCCALL,@_g,#2,T4\n=,A,T4\nEND," + n + "\n},1\n";
  }
  return t;
}

void BM_UnitOfFunctions(benchmark::State& state) {
  const int functions = static_cast<int>(state.range(0));
  const std::string text = Unit(functions);
  std::FILE* sink = std::fopen("/dev/null", "w");
  const char* argv[] = {"qrgen", "-zio", nullptr};
  const char* const env[] = {nullptr};
  for (auto _ : state) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    benchmark::DoNotOptimize(qrgen_main(2, argv, env, in, sink, sink));
    std::fclose(in);
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * functions);
}
BENCHMARK(BM_UnitOfFunctions)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
