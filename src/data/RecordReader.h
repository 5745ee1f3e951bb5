#pragma once
// Reads the members of one JSON record into typed fields. Missing members keep the field's
// default; a member of the wrong kind raises RecordError naming it. Unknown members are
// never looked at, so tables may carry extra columns.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

// A record member that does not fit its field.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordReader {
public:
    // `obj` must outlive the reader; a non-object raises RecordError.
    explicit RecordReader(const nlohmann::json& obj);

    // Integer (or 32-bit enumeration) member, range-checked against the field's type.
    template <class I>
    void Int(const char* name, I& out) const {
        if constexpr (std::is_enum_v<I>) {
            std::underlying_type_t<I> raw = static_cast<std::underlying_type_t<I>>(out);
            Int(name, raw);
            out = static_cast<I>(raw);
        } else {
            static_assert(std::is_integral_v<I>);
            const nlohmann::json* v = Member(name);
            if (!v) return;
            int64_t value = IntegerOf(name, *v);
            if (value < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                value > static_cast<int64_t>(std::numeric_limits<I>::max())) {
                throw RecordError(std::string("'") + name + "' is out of range");
            }
            out = static_cast<I>(value);
        }
    }
    // Number member.
    void Float(const char* name, float& out) const;
    // Bool member: true/false or 1/0.
    void Bool(const char* name, bool& out) const;
    // Text member; a number is taken as its decimal text, null as empty.
    void Text(const char* name, std::string& out) const;
    // Array of 32-bit integers.
    void IntList(const char* name, std::vector<int32_t>& out) const;
    // Reader over a nested object member (an empty object when missing).
    RecordReader Object(const char* name) const;
    // The member, or nullptr when absent.
    const nlohmann::json* Member(const char* name) const;
    // Raises RecordError unless every named member is there (save records, where a missing
    // member means damage rather than a default).
    void Require(std::initializer_list<const char*> names) const;

private:
    static int64_t IntegerOf(const char* name, const nlohmann::json& v);

    const nlohmann::json* obj_;
};
