// atelier_contact_sheet: renders every dress item worn over the default doll (one sheet per category)
// and every room piece, so the art can be judged as a set.
#include <SDL_image.h>

#include <map>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "Sheet.h"

namespace {

using sheet::Surface;

// Draws contact sheets from the built tables and bundles. main reads the dress rows, picks a base
// outfit from them, and for each item swaps that item into a copy of the base. Dresser turns such
// an outfit into one picture by stacking its layers, and the Sheet scales that picture into a
// cell. Room pieces skip the Dresser and go straight from bundle to sheet. A picture that cannot
// be loaded leaves a gap, and only a failed save changes the exit code.
struct DressRow {
    int id = 0, category = 0, layer = 0, slot = 0, colorId = 0;
};

// Outfit that every cell starts from: default body plus the first real item of the face and hair.
constexpr int kBaseCategories[] = {1, 2, 3, 4, 5, 6};

// Blits `src` onto `dst` (same size), optionally tinted the way the game tints hair and hands.
void Stack(SDL_Surface* dst, SDL_Surface* src, const SDL_Color* tint) {
    // Load gives null for a picture it cannot read, so a missing layer is left out and the rest of
    // the doll is still drawn.
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    // The colour mod multiplies each channel by tint / 255, so white art takes on the tint and a
    // white tint changes nothing.
    if (tint) SDL_SetSurfaceColorMod(src, tint->r, tint->g, tint->b);
    SDL_Rect full{0, 0, dst->w, dst->h};
    SDL_BlitScaled(src, nullptr, dst, &full);
    // The mod stays on the surface until it is reset, so src is handed back untinted.
    SDL_SetSurfaceColorMod(src, 255, 255, 255);
}

class Dresser {
public:
    Dresser(std::filesystem::path assets, std::map<int, std::string> colours, int handSmall)
        : assets_(std::move(assets)), colours_(std::move(colours)), handSmall_(handSmall) {}

    // The doll wearing `outfit` (drawn by layer), with hair tint, hand lines and lights as in the game.
    Surface Compose(std::vector<DressRow> outfit) {
        // Lower layers are drawn first and end up behind. The stable sort keeps rows of equal
        // layer in the order they were passed in, so the result does not vary.
        std::stable_sort(outfit.begin(), outfit.end(), [](auto& a, auto& b) { return a.layer < b.layer; });
        Surface canvas(SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32));
        // Zero is fully transparent, which lets the white of the sheet's cell show around the
        // doll.
        SDL_FillRect(canvas.get(), nullptr, 0);
        SDL_Color skin{255, 255, 255, 255};
        // The skin colour has to be known before drawing starts, because the category 1 row may
        // come after the hand item in layer order. Without a known colour it stays white, which
        // leaves the lines untinted.
        for (const auto& r : outfit)
            if (r.category == 1 && colours_.contains(r.colorId)) skin = sheet::ParseColour(colours_[r.colorId]);
        for (const auto& r : outfit) {
            const auto id = std::to_string(r.id);
            auto pic = Load(id);
            const bool hair = r.category == 2 || r.category == 3;
            Stack(canvas.get(), pic.get(), hair ? &hairTint_ : nullptr);
            // The light goes over the tinted hair without a tint of its own, so it keeps its drawn
            // colours.
            if (hair) Stack(canvas.get(), Load(id + "light").get(), nullptr);
            if (r.slot == handSmall_) Stack(canvas.get(), Load(id + "line").get(), &skin);
        }
        return canvas;
    }

private:
    Surface Load(const std::string& name) { return sheet::LoadPicture(assets_, "item/" + name, name); }

    std::filesystem::path assets_;
    // Colour text by colour ID, passed to ParseColour for the skin.
    std::map<int, std::string> colours_;
    // The slot value whose items get an extra "line" picture in the skin colour.
    int handSmall_;
    SDL_Color hairTint_ = sheet::ParseColour("c98b5a");
};

int IntOf(const nlohmann::json& row, const char* key) {
    // A missing key, or a number stored as text such as "12", gives 0.
    return row.contains(key) && row[key].is_number() ? row[key].get<int>() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders contact sheets of the dress and room art"};
    std::filesystem::path assets, out;
    app.add_option("--assets", assets, "built assets dir")->required();
    app.add_option("--out", out, "folder for the PNG sheets")->required();
    CLI11_PARSE(app, argc, argv);
    std::filesystem::create_directories(out);

    std::vector<DressRow> rows;
    for (const auto& r : sheet::LoadTable(assets, "deploy_dressup"))
        rows.push_back({IntOf(r, "ID"), IntOf(r, "BigEquipTypeID"), IntOf(r, "layerIndex01"),
                        IntOf(r, "SmallEquipType"), IntOf(r, "colorId")});
    std::map<int, std::string> colours;
    // Rows without a text label are left out, so Compose finds no entry for them and keeps white.
    for (const auto& r : sheet::LoadTable(assets, "total_color"))
        if (r.contains("colorLabel") && r["colorLabel"].is_string()) colours[IntOf(r, "ID")] = r["colorLabel"];
    // The default stands unless the global table has a handSmall row.
    int handSmall = 16;
    for (const auto& r : sheet::LoadTable(assets, "global"))
        if (r.value("stringID", "") == "handSmall") handSmall = std::atoi(r.value("param1", "16").c_str());

    std::map<int, std::vector<DressRow>> byCategory;
    std::map<int, int> deleteIds;
    // Maps a category to the ID of its clear item. Looking up a category that has no row gives 0.
    for (const auto& r : sheet::LoadTable(assets, "filepath")) deleteIds[IntOf(r, "ID")] = IntOf(r, "DeleteID");
    // Items keep their table order here, which decides both their cell on the sheet and which one
    // is first for the base outfit.
    for (const auto& r : rows) byCategory[r.category].push_back(r);
    // The base outfit: per base category the first item that is not the clear item.
    std::map<int, DressRow> base;
    // Category 1 takes its first row whatever its ID. The lookup also adds a base category that
    // has no rows, which then gets a sheet with one row of blank cells.
    for (int c : kBaseCategories)
        for (const auto& r : byCategory[c])
            if (c == 1 || r.id != deleteIds[c]) {
                base[c] = r;
                break;
            }

    Dresser dresser(assets, colours, handSmall);
    bool ok = true;
    for (const auto& [category, items] : byCategory) {
        // A cell is half the 540x960 canvas in each direction, so the doll keeps nearly the full
        // cell.
        sheet::Sheet s(static_cast<int>(items.size()), 6, 270, 480);
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::map<int, DressRow> outfit = base;
            // The clear item is shown as the category taken off, not as a picture. Category 1 is
            // exempt, so the body is never removed this way.
            if (items[i].id == deleteIds[category] && category != 1) outfit.erase(category);
            else outfit[category] = items[i];
            std::vector<DressRow> worn;
            for (auto& [c, r] : outfit) worn.push_back(r);
            // The composed surface is a temporary that lives to the end of this statement, long
            // enough for Draw to copy from it.
            s.Draw(static_cast<int>(i), dresser.Compose(worn).get());
        }
        // A failed save is remembered, and the remaining sheets are still made.
        ok &= s.Save(out / ("dress_" + std::to_string(category) + ".png"));
    }

    const auto room = sheet::LoadTable(assets, "deploy_room");
    if (!room.empty()) {
        sheet::Sheet s(static_cast<int>(room.size()), 8, 240, 240);
        for (std::size_t i = 0; i < room.size(); ++i) {
            const auto id = std::to_string(IntOf(room[i], "ID"));
            s.Draw(static_cast<int>(i), sheet::LoadPicture(assets, "item/" + id, id).get());
        }
        ok &= s.Save(out / "room.png");
    }
    spdlog::info("contact sheets written to {}", out.string());
    return ok ? 0 : 1;
}
