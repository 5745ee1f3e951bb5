// Opening the preference store: the full integrity check it runs on every start, against the
// quicker check that misses indexes disagreeing with their rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/LocalPrefs.h"

namespace {

// A data dir whose store holds `keys` values (the game writes about 40; lists grow with unlocks).
std::string StoreWith(int keys) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-store-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    LocalPrefs prefs(dir);
    for (int i = 0; i < keys; ++i) prefs.SetString("Key" + std::to_string(i), std::string(40, 'x') + std::to_string(i));
    prefs.Commit(true);
    return dir;
}

void BM_StoreOpen(benchmark::State& state) {
    const std::string dir = StoreWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LocalPrefs prefs(dir);
        benchmark::DoNotOptimize(prefs.State());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreOpen)->Arg(40)->Arg(5000)->Unit(benchmark::kMillisecond);

void Check(benchmark::State& state, const char* pragma) {
    const std::string dir = StoreWith(static_cast<int>(state.range(0)));
    const std::string path = dir + "/" + LocalPrefs::kFileName;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    std::filesystem::remove_all(dir);
}
void BM_IntegrityCheck(benchmark::State& state) { Check(state, "PRAGMA integrity_check(1)"); }
void BM_QuickCheck(benchmark::State& state) { Check(state, "PRAGMA quick_check"); }
BENCHMARK(BM_IntegrityCheck)->Arg(40)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheck)->Arg(40)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
