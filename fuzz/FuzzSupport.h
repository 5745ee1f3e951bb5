#pragma once
// Shared by the fuzz targets: silence the game's log and give each target a private folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

namespace fuzz {

// Turns logging off once: a log line per input would slow fuzzing a hundredfold.
inline void Quiet() {
    static bool once = (spdlog::set_level(spdlog::level::off), true);
    (void)once;
}

// A folder of this process under the system's temporary folder, made once.
inline const std::filesystem::path& ScratchDir(const char* target) {
    static const std::filesystem::path dir = [&] {
        auto d = std::filesystem::temp_directory_path() / (std::string("atelier_") + target + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
