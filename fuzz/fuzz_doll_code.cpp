// Any pasted text is a doll of this game's tables or a refusal with a reason: never a crash,
// never a doll the tables do not have; a doll that is accepted travels again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "data/CommonData.h"
#include "dressup/DollCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const dollcode::Catalogue catalogue = [] {
        CommonData::Instance().Init(ATELIER_FUZZ_ASSETS);
        return dollcode::GameCatalogue();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = dollcode::Decode(dollcode::CodeFromText(text), catalogue);
    if (!decoded.doll) {
        if (decoded.rejection == dollcode::Rejection::None) std::abort();
        return 0;
    }
    auto again = dollcode::Decode(dollcode::Encode(*decoded.doll), catalogue);
    if (!again.doll || again.doll->roleData != decoded.doll->roleData ||
        again.doll->HairColor != decoded.doll->HairColor || again.doll->NickName != decoded.doll->NickName ||
        again.doll->BodyColor != decoded.doll->BodyColor)
        std::abort();
    return 0;
}
