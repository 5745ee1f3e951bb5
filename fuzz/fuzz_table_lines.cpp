// Any table text either loads as records or raises TableError: never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/DressJsonObject.h"
#include "data/TableManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        TableManager::ForEachRecordIn("Table/fuzz", text, [](const RecordReader& r) {
            DressJsonObject row;
            row.Read(r);
        });
    } catch (const TableError&) {
        // A packaging error, reported with table and line.
    }
    return 0;
}
