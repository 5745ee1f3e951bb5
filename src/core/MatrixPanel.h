#pragma once
// The cross-promotion screen behind the start panel's "Matrix/MatrixButton": one icon per
// other game of the maker; an icon opens that game's address and closes the screen.
#include <string>
#include <vector>

#include "core/PanelBase.h"

class MatrixPanel : public PanelBase {
public:
    static constexpr const char* kName = "MatrixPanel";
    std::string PanelName() const override { return kName; }

    // One promoted game.
    struct Game {
        std::string name;
        std::string url;
    };
    // The promoted games, from the build configuration (at most kSlots are shown).
    static std::vector<Game>& Games();
    // Icon slots of the view ("Window/Grid/1" ...).
    static constexpr int kSlots = 4;

    void OnInit() override;
    engine::Routine Inited() override;
    // Opens game `index`, clears the first-click flag, closes the screen.
    void OnClickGame(size_t index);
};

// The promoted games of a build configuration text: "links"."otherGames" as
// [{"name", "url"}], else the web mini-game address when there is one.
std::vector<MatrixPanel::Game> ParseMatrixGames(const std::string& configText);
