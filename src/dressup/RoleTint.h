#pragma once
// Colour helpers of a dressed character, shared by the dress screen and the room's
// characters: colour texts, skin colours, hair tints, the hand and light overlays.
#include <optional>
#include <string>

#include "engine/base/Math.h"

namespace engine { class Image; class Node; }

namespace roletint {

// Parses "RRGGBB" (no "#"), as the HTML colour text "#RRGGBB"; nothing when malformed.
std::optional<engine::Color> ParseHex(const std::string& hex);
// The tint for a stored colour text; white (untinted) when the text is empty or malformed,
// so a fresh character's hair keeps its painted colour.
engine::Color TintOf(const std::string& hex);
// The skin colour of colour-table row `bodyColorId`; white when the row is missing.
engine::Color BodyColor(int bodyColorId);
// The first hair swatch of the colour table (rows of type 0): a new doll's hair colour, since
// the hair pictures are painted pale for tinting. Empty when the table has no swatch.
std::string DefaultHairColor();
// One 0..1 channel as the 0..255 number shown beside a slider: rounded up.
int ChannelText(float value);
// One 0..1 channel as a byte for saving: nearest, halves to even.
int ChannelByte(float value);
// "RRGGBB" in upper case from the channels of `color` (alpha ignored).
std::string HexOf(engine::Color color);

// Native size of a character layer picture in frame units: layer pictures are drawn at half
// the 1080 x 1920 frame resolution.
constexpr float kLayerPixelScale = 2.f;
// Sets `sprite` on `image` and sizes the node to the picture's frame size; false (nothing
// changed) when the picture is absent.
bool SetLayerPicture(engine::Image& image, const std::string& pictureName);
// Shows the picture `pictureName` on the overlay image, or disables the image when the
// picture is absent.
void ShowOverlay(engine::Image& overlay, const std::string& pictureName);

}  // namespace roletint
