#pragma once
// Loads line-per-record tables: the first and last lines are never parsed, every other
// line is one JSON record (a trailing comma is allowed). A bad line is a packaging error
// raised as TableError naming the table and the line.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingleTon.h"
#include "data/OrderedMap.h"
#include "data/RecordReader.h"

// A missing table or a line that is not a valid record.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TableManager : public SingleTon<TableManager> {
public:
    TableManager() = default;
    explicit TableManager(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

    // Folder holding resources/; tables are read from <assets>/resources/<path>.txt.
    void SetAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }
    const std::string& AssetsDir() const { return assetsDir_; }

    // Integer-keyed: each record goes under its ID, in file order.
    template <class T>
    void LoadTable(std::string_view path, OrderedMap<int, T>& table) {
        ForEachRecord(path, [&](const RecordReader& r) {
            T rec;
            rec.Read(r);
            int key = rec.ID;
            Store(path, table, key, std::move(rec));
        });
    }
    // Text-keyed: each record goes under its stringID, in file order.
    template <class T>
    void LoadTable(std::string_view path, OrderedMap<std::string, T>& table) {
        ForEachRecord(path, [&](const RecordReader& r) {
            T rec;
            rec.Read(r);
            std::string key = rec.stringID;
            Store(path, table, key, std::move(rec));
        });
    }
    // List: each record is appended.
    template <class T>
    void LoadTable(std::string_view path, std::vector<T>& table) {
        ForEachRecord(path, [&](const RecordReader& r) {
            T rec;
            rec.Read(r);
            table.push_back(std::move(rec));
        });
    }

    // Feeds every record line of the table text `text` (named `path` in errors) to `onRecord`.
    static void ForEachRecordIn(std::string_view path, std::string_view text,
                                const std::function<void(const RecordReader&)>& onRecord);

private:
    void ForEachRecord(std::string_view path, const std::function<void(const RecordReader&)>& onRecord);
    template <class K, class T>
    static void Store(std::string_view path, OrderedMap<K, T>& table, const K& key, T rec) {
        if (!table.insert_or_assign(key, std::move(rec))) WarnDuplicate(path, KeyText(key));
    }
    static std::string KeyText(int key) { return std::to_string(key); }
    static std::string KeyText(const std::string& key) { return "'" + key + "'"; }
    static void WarnDuplicate(std::string_view path, const std::string& key);

    std::string assetsDir_;
};
