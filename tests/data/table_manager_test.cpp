/*
 * Checks how table text becomes records: which lines are parsed, what a bad line reports and how
 * rows land in a container. TableManager::ForEachRecordIn takes the text itself and hands a
 * RecordReader to a callback, where a record type reads its members. LoadTable instead takes a
 * table name, looks under the assets folder and fills a vector or an OrderedMap. Bad lines and a
 * missing table both surface as a TableError that names the table.
 */
#include "data/TableManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log_capture.h"
#include "data/BookJsonObject.h"
#include "data/DressJsonObject.h"
#include "data/TableRecords.h"
#include "support/test_world.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// IDs of the records of an integer-keyed table text, in iteration order.
std::vector<int> IdsOf(const std::string& text) {
    std::vector<int> ids;
    // The name is just a label, since the text is passed in directly. JsonBase reads the ID and
    // passes over other members, so it suits rows of different tables.
    TableManager::ForEachRecordIn("Table/t", text, [&](const RecordReader& r) {
        JsonBase rec;
        rec.Read(r);
        ids.push_back(rec.ID);
    });
    return ids;
}

struct FormatCase {
    const char* name;
    const char* text;
    std::vector<int> ids;
};

class TableFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TableFormatTest, RecordsComeFromTheInnerLinesOnly) { EXPECT_EQ(IdsOf(GetParam().text), GetParam().ids); }

// The first and last lines are dropped by position, whatever they hold: two record lines give no
// IDs, and a table without its closing bracket loses its last record. A final line feed does not
// start another line, so "[\n]\n" still has two.
INSTANTIATE_TEST_SUITE_P(
    Lines, TableFormatTest,
    ::testing::Values(
        FormatCase{"Empty", "", {}},
        FormatCase{"TwoLines", "[\n]", {}},
        FormatCase{"TwoLinesWithFinalFeed", "[\n]\n", {}},
        FormatCase{"TwoRecordLinesAreStillOuterLines", "{\"ID\":1}\n{\"ID\":2}", {}},
        FormatCase{"Usual", "[\n{\"ID\":3},\n{\"ID\":1}\n]", {3, 1}},
        FormatCase{"LastLineIsNeverParsed", "[\n{\"ID\":3},\n{\"ID\":1}", {3}},
        FormatCase{"FirstLineIsNeverParsed", "{\"ID\":9},\n{\"ID\":3},\n]", {3}},
        FormatCase{"CrLfAndFinalFeed", "[\r\n{\"ID\":3},\r\n{\"ID\":4}\r\n]\r\n", {3, 4}},
        FormatCase{"BlankLineSkipped", "[\n{\"ID\":3},\n\n{\"ID\":4}\n]", {3, 4}},
        FormatCase{"ExtraMembersIgnored", "[\n{\"ID\":3,\"unknown\":[1,{\"x\":2}],\"more\":\"y\"}\n]", {3}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* line;
    const char* message;
};

class TableErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(TableErrorTest, BadLineNamesTableLineAndMember) {
    std::string text = std::string("[\n{\"ID\":1},\n") + GetParam().line + "\n]";
    try {
        TableManager::ForEachRecordIn("Table/deploy_dressup", text, [](const RecordReader& r) {
            DressJsonObject rec;
            rec.Read(r);
        });
        FAIL() << "no error raised";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Table/deploy_dressup line 3: ") + GetParam().message);
    }
}

// This is far past 128 levels, where a parser recursing without a limit could exhaust the stack.
// BadCase keeps just the pointer from c_str(), so the string has to live as long as the tests.
const std::string kDeepLine = "{\"ID\":2,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";

// 70000 is above 32767, the most an int16 holds, and must be refused rather than wrapped to 4464.
INSTANTIATE_TEST_SUITE_P(
    Lines, TableErrorTest,
    ::testing::Values(BadCase{"NotJson", "{\"ID\":2,", "not valid JSON"},
                      BadCase{"NestedTooDeep", kDeepLine.c_str(), "nested deeper than 128 levels"},
                      BadCase{"NotAnObject", "[1,2]", "not a JSON object"},
                      BadCase{"TextForInteger", "{\"ID\":2,\"layerIndex01\":\"x\"}", "'layerIndex01' is not an integer"},
                      BadCase{"FractionForInteger", "{\"ID\":2.5}", "'ID' is not an integer"},
                      BadCase{"Int16Overflow", "{\"ID\":2,\"SmallEquipType\":70000}", "'SmallEquipType' is out of range"},
                      BadCase{"BadBool", "{\"ID\":2,\"isUnlock\":2}", "'isUnlock' is not a bool"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableRecords, FieldsAndNestedGroups) {
    std::vector<BookJsonObject> books;
    TableManager tables(FixtureAssets());
    tables.LoadTable("Table/deploy_book", books);
    ASSERT_EQ(books.size(), 4u);
    EXPECT_EQ(books[0].ID, 9003);
    EXPECT_EQ(books[1].isSuit, SuitType::Dress);
    EXPECT_EQ(books[2].Countdown, 300);
    EXPECT_THAT(books[2].group.suitId, ElementsAre(101, 201));
    // The '#' list stays plain text in this field, while group.suitId is already a list of
    // numbers.
    EXPECT_EQ(books[2].UnlockPack3, "101#201");

    OrderedMap<int, DressJsonObject> dress;
    tables.LoadTable("Table/deploy_dressup", dress);
    // hair refers to the entry inside dress, so the map has to stay alive and unchanged while it
    // is used.
    const DressJsonObject& hair = dress.at(201);
    EXPECT_EQ(hair.BigEquipTypeID, BigEquipType::FrontHair);
    EXPECT_TRUE(hair.isShowStore);
    EXPECT_TRUE(hair.isUnlock);  // written as 1
    EXPECT_EQ(hair.aminType, AnimType::Restar);
    EXPECT_FLOAT_EQ(hair.tim_frames, 0.2f);
    EXPECT_EQ(hair.layerIndex01, 30);
}

TEST(TableManagerForms, TextKeyedIntKeyedAndFileOrder) {
    TableManager tables(FixtureAssets());
    OrderedMap<std::string, GlobalJsonObject> global;
    tables.LoadTable("Table/global", global);
    EXPECT_EQ(global.at("DefaultBodyID").param1, "101");
    EXPECT_EQ(global.at("handSmall").param1, "16");  // a number in the table still reads as text

    OrderedMap<int, BookJsonObject> books;
    tables.LoadTable("Table/deploy_book", books);
    std::vector<int> order;
    for (const auto& entry : books) order.push_back(entry.first);
    EXPECT_THAT(order, ElementsAre(9003, 50, 9001, 9002));  // file order, not ID order
    EXPECT_FALSE(books.contains(1));
    // Looking up an absent key with at() throws, so a caller unsure of an ID has to ask contains()
    // first.
    EXPECT_THROW(books.at(1), std::out_of_range);
}

TEST(TableManagerForms, DuplicateKeyKeepsPlaceAndTakesLaterRow) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() + "/resources/Table");
    // The stream is a temporary and closes at the end of this statement, so the whole table is on
    // disk before LoadTable reads it.
    std::ofstream(assets.path() + "/resources/Table/dup.txt")
        << "[\n{\"ID\":2,\"picName\":\"a\"},\n{\"ID\":1},\n{\"ID\":2,\"picName\":\"b\"}\n]";
    TableManager tables(assets.path());
    OrderedMap<int, PathJsonObject> table;
    LogCapture log;
    tables.LoadTable("Table/dup", table);
    std::vector<int> order;
    for (const auto& entry : table) order.push_back(entry.first);
    EXPECT_THAT(order, ElementsAre(2, 1)) << "the key keeps the place of its first row";
    EXPECT_EQ(table.at(2).picName, "b");
    EXPECT_TRUE(log.Contains("Table/dup: key 2 appears twice")) << "a doubled key is a packaging slip worth a line";
}

TEST(TableManagerForms, MissingTableIsAnError) {
    TableManager tables(FixtureAssets());
    std::vector<JsonBase> rows;
    try {
        // A normal return would look like an empty table to the caller, so reaching FAIL counts as
        // an error.
        tables.LoadTable("Table/nothing_here", rows);
        FAIL() << "no error raised";
    } catch (const TableError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Table/nothing_here"));
    }
}

}  // namespace
