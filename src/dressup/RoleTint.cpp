/*
 * Converts between colour texts, colour-table rows and engine colours, and sets layer pictures at
 * their frame size. Parsing is strict, but TintOf and BodyColor turn a malformed text or a missing
 * row into white.
 */
#include "dressup/RoleTint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/CommonData.h"
#include "dressup/DressAssets.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

namespace roletint {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<engine::Color> ParseHex(const std::string& hex) {
    // Eight digits carry alpha in the last pair; with six it stays 255.
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Each pair of digits makes one byte: "FF8000" gives 255, 128, 0.
        bytes[i / 2] = hi * 16 + lo;
    }
    return engine::Color::Bytes(uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3]));
}

engine::Color TintOf(const std::string& hex) { return ParseHex(hex).value_or(engine::Color::White()); }

engine::Color BodyColor(int bodyColorId) {
    const auto* row = CommonData::Instance().BodyColor.find(bodyColorId);
    return row ? TintOf(row->colorLabel) : engine::Color::White();
}

std::string DefaultHairColor() {
    for (const auto& [id, row] : CommonData::Instance().BodyColor) {
        if (row.type == 0) return row.colorLabel;
    }
    return {};
}

// 0.5 gives 127.5 and shows 128. The small subtraction keeps rounding noise from adding one:
// 51.00001 stays 51.
int ChannelText(float value) { return int(std::ceil(value * 255.f - 1e-4f)); }

int ChannelByte(float value) {
    // 127.5 becomes 128 and 126.5 becomes 126. The clamp holds the result within 0..255, so HexOf
    // gets exactly two digits per channel.
    float v = std::nearbyint(std::clamp(value, 0.f, 1.f) * 255.f);  // default mode: halves to even
    return int(v);
}

std::string HexOf(engine::Color color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b));
    return buf;
}

bool SetLayerPicture(engine::Image& image, const std::string& pictureName) {
    auto sprite = dressup::ItemSprite(pictureName);
    if (!sprite) return false;
    image.sprite = sprite;
    image.GetNode().SetSize({sprite->Width() * kLayerPixelScale, sprite->Height() * kLayerPixelScale});
    return true;
}

void ShowOverlay(engine::Image& overlay, const std::string& pictureName) {
    if (SetLayerPicture(overlay, pictureName)) {
        overlay.enabled = true;
    } else {
        // A failed load leaves the previous sprite on the image, so the image is disabled to keep
        // that from showing.
        overlay.enabled = false;
    }
}

}  // namespace roletint
