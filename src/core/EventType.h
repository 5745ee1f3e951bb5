#pragma once
// The events of the global bus. Numbers are fixed: values 1 to 6 are raised by nobody but
// keep their place.
#include <cstdint>
#include <string>

enum class EventType : int32_t {
    Music = 0,           // bool on
    Energy = 1,
    Power = 2,
    PowerTime = 3,
    Lucky = 4,
    DiceAppoint = 5,
    DiceGoldChange = 6,
    UpdateBookItem = 7,
    BookTimeCom = 8,
    UpdateBookAni = 9,
    FirstCloseBook = 10,
    ConfigComplete = 11,
};

// The value's name ("Music"), or its number as text for a value outside the list.
std::string EventTypeName(EventType type);
