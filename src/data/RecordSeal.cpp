/*
 * Ends a JSON save record with a checksum member and checks that member on reading. SealRecord
 * takes the CRC over the complete object, closing brace included, and only then reopens the object
 * to add the member. OpenSeal cuts the member off, puts the brace back and compares, so both sides
 * hash the same bytes.
 */
#include "data/RecordSeal.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace {

std::string SumOf(std::string_view text) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes its length as uInt: feed it in pieces (records stay far below 4 GiB anyway).
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min<size_t>(text.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + at), static_cast<uInt>(n));
        at += n;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return hex;
}

std::string Lead() { return std::string(",\"") + kRecordSumKey + "\":\""; }

}  // namespace

std::string SealRecord(std::string json) {
    const std::string sum = SumOf(json);
    if (!json.empty() && json.back() == '}') json.pop_back();
    json += Lead();
    json += sum;
    json += "\"}";
    return json;
}

SealState OpenSeal(std::string_view text, std::string& body) {
    const std::string lead = Lead();
    constexpr size_t kHex = 8;
    // The lead is 14 characters, so the tail is 24 and {"a":1} grows from 7 characters to 30. The
    // size test below comes first because the substr starts would otherwise wrap below zero.
    const size_t tail = lead.size() + kHex + 2;  // lead, the digits, "\"}"
    if (text.size() > tail && text.substr(text.size() - 2) == "\"}" &&
        text.substr(text.size() - tail, lead.size()) == lead) {
        const std::string_view sum = text.substr(text.size() - kHex - 2, kHex);
        body.assign(text.substr(0, text.size() - tail));
        body += '}';
        return sum == SumOf(body) ? SealState::Sealed : SealState::Broken;
    }
    body.assign(text);
    return SealState::Unsealed;
}
