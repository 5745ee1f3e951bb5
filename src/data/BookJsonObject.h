#pragma once
// One row of the book table "Table/deploy_book".
#include <cstdint>
#include <string>

#include "data/TableRecords.h"

// Kind of a book-table row; only Suit rows are books.
enum class SuitType : int32_t { Suit = 0, Dress = 1, Room = 2 };

struct BookJsonObject : JsonBase {
    SuitType isSuit = SuitType::Suit;
    GroupItem group;           // every dress item of the book's outfit
    int32_t AdvUnlockNum = 0;  // carried by the table, read by no rule
    int32_t Countdown = 0;     // seconds of countdown while it is the target book
    std::string UnlockPack1;   // dress item IDs separated by "#"
    std::string UnlockPack2;
    std::string UnlockPack3;
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Int("isSuit", isSuit);
        group.Read(r.Object("group"));
        r.Int("AdvUnlockNum", AdvUnlockNum);
        r.Int("Countdown", Countdown);
        r.Text("UnlockPack1", UnlockPack1);
        r.Text("UnlockPack2", UnlockPack2);
        r.Text("UnlockPack3", UnlockPack3);
    }
};
