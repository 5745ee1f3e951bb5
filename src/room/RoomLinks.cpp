/*
 * Holds the one process-wide link table, built on first use.
 */
#include "room/RoomLinks.h"

#include <spdlog/spdlog.h>

RoomLinks& Links() {
    static RoomLinks links;
    return links;
}

void LogMissingLink(const char* name) { spdlog::info("room: no '{}' link installed, nothing done", name); }
