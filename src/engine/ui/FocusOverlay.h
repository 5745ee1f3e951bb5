#pragma once
// What the keyboard shows over the scene: the focus ring around the control Tab reached, and
// the caret and selection of the text field being edited.
#include <vector>

struct SDL_Renderer;

namespace engine {

class World;

// Draws the ring and the caret in screen pixels (the renderer's scale maps them to the output).
void DrawKeyboardFocus(SDL_Renderer* renderer, World& world);
// What the drawing above would show, as numbers: equal values draw the same picture.
std::vector<float> KeyboardFocusState(World& world);

}  // namespace engine
