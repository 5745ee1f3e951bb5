#pragma once
// The small records shared by several screens: global parameters, category paths, colours,
// language rows and texts, suits.
#include <cstdint>
#include <string>
#include <vector>

#include "data/JsonBase.h"

// One global parameter ("Table/global", keyed by stringID).
struct GlobalJsonObject : JsonBase {
    std::string param1;  // the parameter's value, always text
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Text("param1", param1);
    }
};

// One dress or room category ("Table/filepath", "Table/roomfilepath").
struct PathJsonObject : JsonBase {
    std::string path;
    int32_t DeleteID = 0;  // the category's "remove" item in the dress catalogue
    std::string picName;   // tab picture name and thumbnail bundle name
    int32_t lockTab = 0;   // 1: locked until a rewarded video is watched
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Text("path", path);
        r.Int("DeleteID", DeleteID);
        r.Text("picName", picName);
        r.Int("lockTab", lockTab);
    }
};

// One body or hair colour ("Table/total_color").
struct ColoObject : JsonBase {
    int32_t type = 0;        // colour group; 0 = offered in the colour panel
    std::string colorLabel;  // RRGGBB without "#"
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Int("type", type);
        r.Text("colorLabel", colorLabel);
    }
};

// One row of the language list: key = system language code + 1.
struct LanguageInfoJsonObject : JsonBase {
    std::string jsonName;  // text table file name, without folder
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Text("jsonName", jsonName);
    }
};

// One user-interface text, keyed by text ID.
struct LanguageJsonObject : JsonBase {
    std::string text;
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Text("text", text);
    }
};

// Member IDs of a suit (book IDs) or of a book (item IDs).
struct GroupItem {
    std::vector<int32_t> suitId;
    void Read(const RecordReader& r) { r.IntList("suitId", suitId); }
};

// One suit ("Table/deploy_shopsuit").
struct SuitJsonObject : JsonBase {
    GroupItem group;
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        group.Read(r.Object("group"));
    }
};
