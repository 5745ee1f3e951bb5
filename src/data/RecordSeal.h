#pragma once
// A save record's own check against damage that still parses (a flipped bit in a key or a
// number): the writer ends the record's JSON object with one more member,
// "recordSum": "<crc32 of the record written without it, 8 lowercase hex digits>". Readers
// that do not know the member ignore it; files written before it existed carry none and are
// read as they are. CRC-32 catches every flip of up to 32 bits in a row.
#include <string>
#include <string_view>

// Name of the trailing member.
inline constexpr const char* kRecordSumKey = "recordSum";

// `json` (a compact JSON object with at least one member) with the trailing member added.
std::string SealRecord(std::string json);

enum class SealState {
    Sealed,    // the trailing member is there and matches: `body` is the record without it
    Unsealed,  // no trailing member: an older file (or a damaged end: the caller refuses
               // an object that still holds the member elsewhere), `body` is the text as it is
    Broken,    // the trailing member does not match the record
};

// Checks `text` as read from a record file; `body` gets the JSON to parse.
SealState OpenSeal(std::string_view text, std::string& body);
