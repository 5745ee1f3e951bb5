// Any bundle file opens and yields its pictures, or is refused with a log line: never a
// crash, never an allocation the size a header merely claims.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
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
