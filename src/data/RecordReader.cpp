/*
 * Reads typed fields out of one JSON object, which the reader borrows by pointer, so the JSON must
 * outlive it. The optional reads look a name up through Member: a missing name leaves the caller's
 * variable as it was, so its preset value serves as the default, while a value of the wrong type
 * throws RecordError. Names that have to be there are checked separately with Require.
 */
#include "data/RecordReader.h"

#include <cmath>

namespace {
// Lives as long as the program because readers keep only a pointer; a temporary object would leave
// them dangling.
const nlohmann::json kEmptyObject = nlohmann::json::object();
}

RecordReader::RecordReader(const nlohmann::json& obj) : obj_(&obj) {
    if (!obj.is_object()) throw RecordError("not a JSON object");
}

const nlohmann::json* RecordReader::Member(const char* name) const {
    auto it = obj_->find(name);
    return it == obj_->end() ? nullptr : &*it;
}

// Stops at the first absent name. A member that is null counts as present.
void RecordReader::Require(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (!Member(name)) throw RecordError(std::string("'") + name + "' is missing");
}

int64_t RecordReader::IntegerOf(const char* name, const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            throw RecordError(std::string("'") + name + "' is out of range");
        }
        return static_cast<int64_t>(u);
    }
    // Spreadsheet exports sometimes write 3.0 for 3; a fraction is a real error.
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 gives 3, 3.5 throws. The bound stays just under 2^53, beyond which a double no
        // longer holds every integer.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
    }
    throw RecordError(std::string("'") + name + "' is not an integer");
}

void RecordReader::Float(const char* name, float& out) const {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_number()) throw RecordError(std::string("'") + name + "' is not a number");
    out = v->get<float>();
}

void RecordReader::Bool(const char* name, bool& out) const {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (v->is_boolean()) {
        out = v->get<bool>();
        return;
    }
    // 1 reads as true and 0 as false; 2 or 1.0 throws.
    if (v->is_number_integer() || v->is_number_unsigned()) {
        int64_t i = v->get<int64_t>();
        if (i == 0 || i == 1) {
            out = i == 1;
            return;
        }
    }
    throw RecordError(std::string("'") + name + "' is not a bool");
}

void RecordReader::Text(const char* name, std::string& out) const {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (v->is_string()) {
        out = v->get<std::string>();
    } else if (v->is_null()) {
        // Null empties the text, unlike a missing member, which keeps it.
        out.clear();
    } else if (v->is_number()) {
        out = v->dump();
    } else {
        throw RecordError(std::string("'") + name + "' is not a text");
    }
}

void RecordReader::IntList(const char* name, std::vector<int32_t>& out) const {
    const nlohmann::json* v = Member(name);
    if (!v) return;
    if (!v->is_array()) throw RecordError(std::string("'") + name + "' is not an array");
    // Filled aside so that a bad element throws with `out` still untouched; on success the old
    // contents are replaced, not extended.
    std::vector<int32_t> result;
    result.reserve(v->size());
    for (const auto& e : *v) {
        int64_t i = IntegerOf(name, e);
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
            throw RecordError(std::string("'") + name + "' holds a value out of range");
        }
        result.push_back(static_cast<int32_t>(i));
    }
    out = std::move(result);
}

RecordReader RecordReader::Object(const char* name) const {
    const nlohmann::json* v = Member(name);
    // Reads on the empty object keep their defaults, but Require on it throws.
    if (!v || v->is_null()) return RecordReader(kEmptyObject);
    if (!v->is_object()) throw RecordError(std::string("'") + name + "' is not an object");
    return RecordReader(*v);
}
