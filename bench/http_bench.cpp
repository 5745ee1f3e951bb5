// A request given up while its host name is still being looked up (the game quitting with
// the configuration request under way): how long dropping it takes. Run by
// bench/slow_dns.sh, which gives it a name server that never answers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/HttpGet.h"

namespace {

void BM_DropDuringLookup(benchmark::State& state) {
    const char* host = std::getenv("SLOW_HOST");
    const std::string url = std::string("http://") + (host ? host : "config.example.test") + "/config";
    for (auto _ : state) {
        platform::HttpGet get;
        if (!get.Start(url)) state.SkipWithError("the request did not start");
        get.Poll();
    }  // dropped here, the lookup still waiting for its answer
}
BENCHMARK(BM_DropDuringLookup)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
