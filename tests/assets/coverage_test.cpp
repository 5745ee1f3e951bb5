// Every ID the shipped tables name has its pictures, and every packed picture belongs to a row.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Line-per-record table: first and last lines are never records.
std::vector<json> ReadTable(const fs::path& assets, const std::string& name) {
    std::ifstream in(assets / "resources" / "Table" / (name + ".txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<json> rows;
    // Writing the bound as i + 1 keeps the unsigned arithmetic from wrapping when the file is
    // empty or cannot be opened; both then give no rows.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        // The separators after a record are stripped so that the line parses as a JSON value of
        // its own.
        auto text = lines[i];
        while (!text.empty() && (text.back() == ',' || text.back() == '\r')) text.pop_back();
        // With exceptions off, a line that does not parse still becomes a row, holding a discarded
        // value.
        rows.push_back(json::parse(text, nullptr, false));
    }
    return rows;
}

// Picture names (entry names without ".png") of one bundle; empty when the bundle is missing.
std::set<std::string> BundlePictures(const fs::path& file) {
    std::set<std::string> names;
    int err = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!archive) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        std::string name = zip_get_name(archive, i, 0);
        // The length test keeps an entry called just ".png" from adding an empty name.
        if (name.size() > 4 && name.ends_with(".png")) names.insert(name.substr(0, name.size() - 4));
    }
    zip_close(archive);
    return names;
}

// Collects what is missing or unclaimed in one built assets dir.
class Coverage {
public:
    explicit Coverage(fs::path assets) : assets_(std::move(assets)) {}

    // Findings pile up here instead of stopping the run, so one failure lists them all. Empty
    // means everything matched.
    std::vector<std::string> problems;

    // Asks for equality, not membership: an item bundle holds one picture, named like the bundle.
    // A missing bundle reads as an empty set and so fails the same way as a wrong or an extra
    // picture.
    void NeedItem(const std::string& name, const std::string& why) {
        const auto pics = BundlePictures(assets_ / "bundles" / "item" / (name + ".bytes"));
        if (pics != std::set<std::string>{name}) problems.push_back(why + ": item/" + name + " lacks exactly '" + name + "'");
    }
    // Many rows share a thumb bundle, so only the presence of the name is checked; extra pictures
    // there go unreported.
    void NeedThumb(const std::string& bundle, const std::string& name, const std::string& why) {
        if (!Thumb(bundle).contains(name)) problems.push_back(why + ": thumb/" + bundle + " lacks '" + name + "'");
    }
    // Each bundle is opened once and its names kept, an empty set for a missing one included. The
    // returned reference stays valid as more bundles are added, because std::map never moves its
    // elements.
    const std::set<std::string>& Thumb(const std::string& bundle) {
        auto it = thumbs_.find(bundle);
        if (it == thumbs_.end()) it = thumbs_.emplace(bundle, BundlePictures(assets_ / "bundles" / "thumb" / (bundle + ".bytes"))).first;
        return it->second;
    }

    // Checks the dress tables; returns the picture base names the dress rows claim.
    void Dress(std::set<std::string>& claimed) {
        const auto global = Globals();
        // A setting missing from the table makes at() throw, which ends the test rather than
        // adding a problem.
        const int handSmall = std::stoi(global.at("handSmall"));
        std::map<int, json> paths;
        for (const auto& p : ReadTable(assets_, "filepath")) paths[p["ID"].get<int>()] = p;
        if (paths.size() != 18) problems.push_back("filepath has " + std::to_string(paths.size()) + " rows, not 18");
        std::map<int, int> firstOfCategory;
        for (const auto& r : ReadTable(assets_, "deploy_dressup")) {
            const int id = r["ID"], category = r["BigEquipTypeID"];
            const auto sid = std::to_string(id);
            // try_emplace keeps the earliest id, so the order of rows in the table matters to the
            // DeleteID check further down.
            firstOfCategory.try_emplace(category, id);
            if (!paths.contains(category)) {
                problems.push_back("dress " + sid + ": category without a filepath row");
                // A skipped row is neither claimed nor remembered as a dress id, so its bundle and
                // any book naming it can be reported as well.
                continue;
            }
            NeedItem(sid, "dress " + sid);
            NeedThumb(paths[category]["picName"], sid, "dress " + sid);
            claimed.insert(sid);
            // The row named by DeleteID is the category's "wear nothing" entry and needs no extra
            // light or line picture. Category 1 is excepted, so its DeleteID row gets the same
            // checks as the others.
            const bool clear = id == paths[category]["DeleteID"].get<int>() && category != 1;
            if ((category == 2 || category == 3) && !clear) NeedItem(sid + "light", "hair " + sid);
            if (r["SmallEquipType"].get<int>() == handSmall && !clear) NeedItem(sid + "line", "hand-held " + sid);
            // The bundle named by the bare id stands for frame 0, so counting starts at 1: id 305
            // with num_frames 3 also needs 305_1 and 305_2, and with 1 it needs nothing more.
            if (r["aminType"].get<int>() != 0)
                for (int k = 1; k < r["num_frames"].get<int>(); ++k)
                    NeedItem(sid + "_" + std::to_string(k), "animated " + sid);
            dressIds_.insert(id);
        }
        for (const auto& [category, p] : paths) {
            NeedThumb("dresscommon", p["picName"], "tab " + std::to_string(category));
            // A category without any dress row gets 0 from the lookup, so it is reported too
            // unless its DeleteID is 0.
            if (firstOfCategory[category] != p["DeleteID"].get<int>())
                problems.push_back("category " + std::to_string(category) + ": first row is not its DeleteID");
        }
        for (const char* frame : {"dressItemSelect", "dressItemUnSelect"}) NeedThumb("dresscommon", frame, "frame");
        if (!dressIds_.contains(std::stoi(global.at("DefaultBodyID")))) problems.push_back("DefaultBodyID is no dress row");
    }

    // Run this after Dress, which fills the ids that the books are checked against; before it,
    // each dress id looked up would be reported missing.
    void Books() {
        const auto global = Globals();
        std::set<int> books;
        for (const auto& b : ReadTable(assets_, "deploy_book")) {
            const auto sid = std::to_string(b["ID"].get<int>());
            // Rows marked as suits stay out of `books`, so a shop suit that points at one is
            // reported as well.
            if (b["isSuit"].get<int>() != 0) continue;
            books.insert(b["ID"].get<int>());
            NeedThumb("book", sid, "book " + sid);
            // In this table suitId lists dress ids; in deploy_shopsuit below the same field lists
            // book ids.
            for (int id : b["group"]["suitId"]) NeedDressId(id, "book " + sid);
            for (const char* pack : {"UnlockPack1", "UnlockPack2", "UnlockPack3"}) {
                std::string text = b[pack];
                if (text.empty()) problems.push_back("book " + sid + ": empty " + pack);
                // Splits on '#': in "201#202" the pieces start at 0 and 4, then `at` becomes 8,
                // past the size of 7, and the loop ends. An empty pack is already reported and
                // skipped here. Because the bound is inclusive, a trailing '#' leaves an empty
                // piece, on which stoi throws.
                for (std::size_t at = 0; at <= text.size() && !text.empty();) {
                    const auto end = std::min(text.find('#', at), text.size());
                    NeedDressId(std::stoi(text.substr(at, end - at)), "book " + sid + " " + pack);
                    at = end + 1;
                }
            }
        }
        std::set<int> suits;
        for (const auto& s : ReadTable(assets_, "deploy_shopsuit")) {
            suits.insert(s["ID"].get<int>());
            for (int id : s["group"]["suitId"])
                if (!books.contains(id)) problems.push_back("suit " + std::to_string(s["ID"].get<int>()) + ": book " + std::to_string(id) + " missing");
        }
        if (!suits.contains(std::stoi(global.at("Raterewards")))) problems.push_back("Raterewards names no suit");
    }

    // Checks the room tables; returns the picture base names the room rows claim.
    void Room(std::set<std::string>& claimed) {
        std::map<int, std::string> pics;
        for (const auto& p : ReadTable(assets_, "roomfilepath")) pics[p["ID"].get<int>()] = p["picName"];
        for (const auto& r : ReadTable(assets_, "deploy_room")) {
            const auto sid = std::to_string(r["ID"].get<int>());
            const int category = r["categoryId"];
            if (!pics.contains(category)) {
                problems.push_back("room " + sid + ": category without a roomfilepath row");
                continue;
            }
            NeedItem(sid, "room " + sid);
            NeedThumb(pics[category], sid, "room " + sid);
            claimed.insert(sid);
        }
    }

    // Every item bundle belongs to a row: an ID (plus "light", "line" or "_k") or a named background.
    void Orphans(const std::set<std::string>& claimed) {
        const auto global = Globals();
        std::set<std::string> known = claimed;
        // Both ends are included, and a first id above the last adds nothing.
        for (int id = std::stoi(global.at("BGsmallID")); id <= std::stoi(global.at("BGbigId")); ++id) known.insert(std::to_string(id));
        std::string bgs = global.at("DressupBackground");
        for (std::size_t at = 0; at < bgs.size();) {
            const auto end = std::min(bgs.find('#', at), bgs.size());
            known.insert(bgs.substr(at, end - at));
            at = end + 1;
        }
        for (const auto& entry : fs::directory_iterator(assets_ / "bundles" / "item")) {
            auto name = entry.path().stem().string();
            auto base = name;
            // Reduces a bundle name to the id it hangs on: "202light" becomes "202", and the cut
            // at the underscore turns "305_2" into "305".
            for (const char* suffix : {"light", "line"})
                if (base.ends_with(suffix)) base.resize(base.size() - std::string(suffix).size());
            if (const auto us = base.find('_'); us != std::string::npos) base.resize(us);
            if (!known.contains(base)) problems.push_back("item/" + name + " belongs to no table row");
        }
    }

private:
    // Looks only at the table rows; the pictures of those rows were already checked by Dress.
    void NeedDressId(int id, const std::string& why) {
        if (!dressIds_.contains(id)) problems.push_back(why + ": dress item " + std::to_string(id) + " missing");
    }
    // Read from disk on every call, so a table rewritten between two checks takes effect. Values
    // stay text for the caller to convert, and the last of two rows with the same stringID wins.
    std::map<std::string, std::string> Globals() {
        std::map<std::string, std::string> g;
        for (const auto& r : ReadTable(assets_, "global")) g[r["stringID"]] = r["param1"];
        return g;
    }

    fs::path assets_;
    std::map<std::string, std::set<std::string>> thumbs_;
    std::set<int> dressIds_;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Dress goes first because Books needs its ids, and Orphans goes last because it needs the claims
// of both Dress and Room.
TEST(AssetCoverage, ShippedTablesAndBundlesMatch) {
    Coverage c(ATELIER_TEST_ASSETS);
    std::set<std::string> claimed;
    c.Dress(claimed);
    c.Books();
    c.Room(claimed);
    c.Orphans(claimed);
    EXPECT_TRUE(c.problems.empty()) << Join(c.problems);
}

// A tiny assets dir with one hair row whose light is missing and one stray picture: the check must name both.
class CoverageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("atelier_coverage_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "resources" / "Table");
        Table("global", {R"({"ID":1,"stringID":"handSmall","param1":"16"})", R"({"ID":2,"stringID":"DefaultBodyID","param1":"101"})"});
        std::vector<std::string> paths;
        // Dress insists on 18 rows, so all are written although only categories 1 and 2 get dress
        // items. DeleteID is 101 for the first, then 201, 301 and so on.
        for (int c = 1; c <= 18; ++c)
            paths.push_back(R"({"ID":)" + std::to_string(c) + R"(,"DeleteID":)" + std::to_string(c == 1 ? 101 : c * 100 + 1) + R"(,"picName":"p)" + std::to_string(c) + R"(","lockTab":0})");
        Table("filepath", paths);
        Table("deploy_dressup", {R"({"ID":101,"BigEquipTypeID":1,"SmallEquipType":1,"aminType":0,"num_frames":1})",
                                 R"({"ID":201,"BigEquipTypeID":2,"SmallEquipType":2,"aminType":0,"num_frames":1})",
                                 R"({"ID":202,"BigEquipTypeID":2,"SmallEquipType":2,"aminType":0,"num_frames":1})"});
        // 999 is the stray, and no "202light" bundle is made. No row has the handSmall type 16, so
        // no "line" picture is asked for either.
        for (const char* name : {"101", "201", "202", "999"}) Zip("item/" + std::string(name), {name});
        Zip("thumb/p1", {"101"});
        Zip("thumb/p2", {"201", "202"});
        std::vector<std::string> tabs{"dressItemSelect", "dressItemUnSelect"};
        for (int c = 1; c <= 18; ++c) tabs.push_back("p" + std::to_string(c));
        Zip("thumb/dresscommon", tabs);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The brackets get lines of their own because ReadTable drops the first and last line. Opening
    // the file truncates it, so a test can replace a table halfway through.
    void Table(const std::string& name, const std::vector<std::string>& rows) {
        std::ofstream out(dir_ / "resources" / "Table" / (name + ".txt"));
        out << "[\n";
        for (std::size_t i = 0; i < rows.size(); ++i) out << rows[i] << (i + 1 < rows.size() ? ",\n" : "\n");
        out << "]\n";
    }
    void Zip(const std::string& bundle, const std::vector<std::string>& pictures) {
        const auto file = dir_ / "bundles" / (bundle + ".bytes");
        fs::create_directories(file.parent_path());
        int err = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // Only entry names are ever read, so three bytes will do for a picture. The last 0 tells
        // libzip not to free the literal, whose bytes are read when the archive is closed.
        for (const auto& p : pictures) zip_file_add(z, (p + ".png").c_str(), zip_source_buffer(z, "png", 3, 0), 0);
        zip_close(z);
    }

    fs::path dir_;
};

bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
    return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p.find(what) != std::string::npos; });
}

TEST_F(CoverageFixture, NamesMissingLightButNotForTheClearItem) {
    Coverage c(dir_);
    std::set<std::string> claimed;
    c.Dress(claimed);
    EXPECT_TRUE(Mentions(c.problems, "item/202light")) << Join(c.problems);
    EXPECT_FALSE(Mentions(c.problems, "item/201light")) << Join(c.problems);   // 201 is the clear item
    // Category 3 has no rows here, so its first id reads as 0 against a DeleteID of 301.
    EXPECT_TRUE(Mentions(c.problems, "category 3: first row is not its DeleteID")) << Join(c.problems);
    EXPECT_FALSE(Mentions(c.problems, "category 2:")) << Join(c.problems);
}

TEST_F(CoverageFixture, NamesPictureWithoutRow) {
    Coverage c(dir_);
    std::set<std::string> claimed;
    c.Dress(claimed);
    // Dress was run only to fill the claims; its own findings would spoil the exact comparison
    // below.
    c.problems.clear();
    // The range 1 to 0 is empty, so no number is excused as a background. The names x and y have
    // no bundles, which goes unreported: the check runs from bundles to rows, not back.
    Table("global", {R"({"ID":1,"stringID":"BGsmallID","param1":"1"})", R"({"ID":2,"stringID":"BGbigId","param1":"0"})",
                     R"({"ID":3,"stringID":"DressupBackground","param1":"x#y"})"});
    c.Orphans(claimed);
    EXPECT_EQ(Join(c.problems), "item/999 belongs to no table row\n");
}

}  // namespace
