#pragma once
// How the dress panel opens: a new character, a saved one, a new one wearing a book suit, or
// a new one wearing a doll from a code.
#include <cstdint>

enum class DressOpenType : int32_t { Create = 0, Edit = 1, Suit = 2, Import = 3 };
