// Flips every bit of a saved room and a saved doll (the fixtures of tests/support/flip_check.h,
// written by the game's own writer, or the files given) and reads each damaged copy back with
// the game's reader. Prints how many flips were found, harmless or silent; exits 1 when any
// flip changed or dropped something without being noticed.
//   atelier_flip_saves [--old] [ROOM_FILE [DOLL_FILE]]
// --old strips the records' sums first, to see what files written before them are left with.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include <spdlog/spdlog.h>

#include "data/RecordSeal.h"
#include "flip_check.h"

namespace {

std::string Unsealed(const std::string& text) {
    std::string body;
    OpenSeal(text, body);
    return body;
}

template <class T>
bool Run(LocalDataManager& files, const char* what, const std::string& file, const std::string& given, bool old) {
    std::string bytes = given.empty() ? std::string() : flipcheck::ReadAll(given);
    if (bytes.empty()) {
        // The fixture as the game writes it.
        if constexpr (std::is_same_v<T, LocalRoomData>) {
            files.SaveData(flipcheck::RoomFixture(), "RoomSave_");
        } else {
            files.EnsureFolder("BodyDir");
            files.SaveData(flipcheck::DollFixture(), "/BodyDir/BodySave_");
        }
        bytes = flipcheck::ReadAll(files.DataDir() + "/" + file);
    }
    if (old) bytes = Unsealed(bytes);
    flipcheck::WriteAll(files.DataDir() + "/" + file, bytes);
    std::optional<T> original = files.ReadData<T>(file);
    if (!original) {
        std::fprintf(stderr, "%s: the undamaged file does not read\n", what);
        return false;
    }
    flipcheck::Report r = flipcheck::FlipEveryBit(files, file, bytes, *original);
    std::printf("%s (%zu bytes): %zu flips, %zu detected, %zu harmless, %zu silent\n", what, bytes.size(), r.flips,
                r.detected, r.harmless, r.silent.size());
    for (size_t bit : r.silent) std::printf("  silent: byte %zu bit %zu\n", bit / 8, bit % 8);
    return r.silent.empty();
}

}  // namespace

int main(int argc, char** argv) {
    bool old = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--old") old = true;
        else if (a == "-h" || a == "--help") {
            std::printf("usage: %s [--old] [ROOM_FILE [DOLL_FILE]]\n", argv[0]);
            return 0;
        } else files.push_back(a);
    }
    spdlog::set_level(spdlog::level::off);
    std::string tmpl = (std::filesystem::temp_directory_path() / "atelier-flips-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    LocalDataManager data(tmpl);
    bool ok = Run<LocalRoomData>(data, "room", "RoomSave_0.data", files.size() > 0 ? files[0] : "", old);
    ok = Run<LocalRoleData>(data, "doll", "BodyDir/BodySave_1.data", files.size() > 1 ? files[1] : "", old) && ok;
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return ok ? 0 : 1;
}
