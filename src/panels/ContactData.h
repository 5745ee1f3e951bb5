#pragma once
// The contact panel's small data: channel rows of "Data/commune" and the texts of its own
// language files, both line-per-record JSON texts whose first and last lines are skipped.
#include <map>
#include <string>
#include <string_view>

// One contact channel.
struct ContactData {
    int locaGame = 0;          // 0: every game; else the game it belongs to
    std::string icon;          // picture "Sprite/" + icon
    std::string socialname;    // channel name
    std::string linkName;      // link or account text; may hold a line break
    bool formLink = false;     // true: a web link opened on tap; false: the text is copied
    std::string arriveLink;    // address of a link row
    int country = 0;           // 1 simplified Chinese, 2 English, 3 traditional Chinese
};

// One text of the contact language files.
struct ContactLanData {
    int ID = 0;
    std::string text;
};

// Rows by line number (1 .. n-2); a line that is not a row object is logged and skipped.
std::map<int, ContactData> ParseContactRows(std::string_view text, std::string_view origin);
// Texts by ID; unreadable lines are logged and skipped.
std::map<int, ContactLanData> ParseContactTexts(std::string_view text, std::string_view origin);

// Whether the panel of game `gameName` lists `row` for language group `country`.
bool ShowsContactRow(const ContactData& row, int country, int gameName);
