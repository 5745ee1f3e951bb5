#pragma once
// How the dress panel opens: a new character, a saved one, or a new one wearing a book suit.
#include <cstdint>

enum class DressOpenType : int32_t { Create = 0, Edit = 1, Suit = 2 };
