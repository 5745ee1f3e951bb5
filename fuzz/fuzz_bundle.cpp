// Any bundle file opens and yields its pictures, or is refused with a log line: never a
// crash, never an allocation the size a header merely claims. Input that is not a zip
// archive goes straight to the picture reader the bundle hands its entries to: inside an
// archive, a mutated picture mostly fails the entry's checksum before it is decoded.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    if (size < 2 || std::memcmp(data, "PK", 2) != 0) {
        (void)engine::Sprite::Decode("fuzz", data, size);
        return 0;
    }
    const auto file = fuzz::ScratchDir("bundle") / "fuzz.bytes";
    fuzz::WriteFile(file, {reinterpret_cast<const char*>(data), size});
    auto bundle = engine::Bundle::Open(file.string());
    if (!bundle) return 0;
    for (const auto& name : bundle->Names()) {
        (void)bundle->Has(name);
        (void)bundle->Load(name);
    }
    (void)bundle->Load("1203");
    return 0;
}
