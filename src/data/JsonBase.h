#pragma once
// Base of every table record: the keys under which integer- and text-keyed tables hold it.
#include <cstdint>
#include <string>

#include "data/RecordReader.h"

struct JsonBase {
    int32_t ID = 0;         // key in integer-keyed tables
    std::string stringID;   // key in text-keyed tables

    // Reads the key members; derived records call this first.
    void Read(const RecordReader& r) {
        r.Int("ID", ID);
        r.Text("stringID", stringID);
    }
};
