// Any view template text is refused with a log line or instantiated: never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <spdlog/spdlog.h>

#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (spdlog::set_level(spdlog::level::off), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto view = engine::TemplateLibrary::Parse("Fuzz/View", text);
    if (!view) return 0;
    engine::World world(engine::WorldOptions{{1080, 1920}, "/nonexistent", 1});
    if (auto node = world.templates().Instantiate(*view, nullptr)) {
        world.Step(1.f / 60);
        node->Destroy();
        world.Step(1.f / 60);
    }
    return 0;
}
