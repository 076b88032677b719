/*
 * Checks a list of JSON records stored in a file: replacing or adding a record by its key, reading
 * the list, and the exact text written. The ordered JSON type keeps fields in insertion order,
 * which the comparison of written text depends on.
 */
#include "publish/JsonRecordList.h"

#include "publish/PublishFixture.h"

#include <gtest/gtest.h>

namespace quarnel::publish {
namespace {

using namespace testing;
using Json = nlohmann::ordered_json;

TEST(JsonRecordListTest, UpsertReplacesTheKeyInPlaceAndKeepsTheRest) {
    Json records = Json::parse(R"([
        {"ExeVer": "2.3", "DataVer": "r1", "Note": "kept"},
        {"ExeVer": "2.4", "DataVer": "r1"},
        {"ExeVer": "2.2", "DataVer": "r0"},
        {"ExeVer": "2.4", "DataVer": "r2"}
    ])");
    // Two records have version 2.4. The first is replaced where it stands and the second is
    // dropped, so four records become three.
    JsonRecordList::Upsert(records, "ExeVer", {{"ExeVer", "2.4"}, {"DataVer", "r3"}});
    EXPECT_EQ(records, Json::parse(R"([
        {"ExeVer": "2.3", "DataVer": "r1", "Note": "kept"},
        {"ExeVer": "2.4", "DataVer": "r3"},
        {"ExeVer": "2.2", "DataVer": "r0"}
    ])"));

    // No record matches 2.5, so this one goes to the end and the count returns to four.
    JsonRecordList::Upsert(records, "ExeVer", {{"ExeVer", "2.5"}, {"DataVer", "r4"}});
    EXPECT_EQ(records.back(), (Json{{"ExeVer", "2.5"}, {"DataVer", "r4"}}));
    EXPECT_EQ(records.size(), 4u);
}

TEST(JsonRecordListTest, ReadsAMissingFileAsEmptyAndRefusesWhatIsNotAnArray) {
    TempFolder temp;
    EXPECT_EQ(JsonRecordList::Read(temp.path / "missing.dat"), Json::array());
    // An object, broken text and an empty file are errors; only a missing file reads as an empty
    // list.
    for (const char* text : {"{\"ExeVer\": \"2.4\"}", "not json", ""}) {
        WriteFile(temp.path / "map.dat", text);
        EXPECT_THROW(JsonRecordList::Read(temp.path / "map.dat"), platform::FormatError) << text;
    }
}

TEST(JsonRecordListTest, WritesWithTwoSpaceIndentation) {
    TempFolder temp;
    JsonRecordList::Write(temp.path / "map.dat", Json::parse(R"([{"Platform": "demo", "Url": "https://x/"}])"));
    EXPECT_EQ(ReadFile(temp.path / "map.dat"), "[\n  {\n    \"Platform\": \"demo\",\n    \"Url\": \"https://x/\"\n  }\n]\n");
    EXPECT_EQ(ReadTree(temp.path).size(), 1u) << "no temporary file is left behind";
}

}  // namespace
}  // namespace quarnel::publish
