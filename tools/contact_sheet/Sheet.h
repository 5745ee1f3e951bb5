#pragma once
// A grid of labelled cells drawn into one RGBA surface.
#include "BundleReader.h"

namespace sheet {

class Sheet {
public:
    // A sheet of `count` cells of cellW x cellH, `columns` wide, on a soft background.
    Sheet(int count, int columns, int cellW, int cellH);
    // Draws `picture` scaled to fit cell `index`, keeping its aspect; null pictures are skipped.
    void Draw(int index, SDL_Surface* picture);
    // Writes the sheet as PNG; false (logged) on failure.
    bool Save(const std::filesystem::path& file) const;

private:
    Surface surface_;
    int columns_, cellW_, cellH_;
};

// Colour text "RRGGBB" as SDL colour; grey when it does not parse.
SDL_Color ParseColour(const std::string& hex);

}  // namespace sheet
