/*
 * Runs ByteRange::Choose over a table of parsed ranges and file sizes and checks whether the whole
 * file, one part or nothing can be sent, with the part's first byte and length.
 */
#include "devserver/ByteRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarnel::devserver {
namespace {

// Bounds are inclusive and -1 stands for a missing one: {2, 5} gives 5 - 2 + 1 = 4 bytes, {7, -1}
// runs to the end, and {-1, 3} means the last three, from 10 - 3 = 7. Ends past the file are cut
// to it. Several ranges, no bounds or reversed bounds fall back to the whole file, while a start
// at or past the end is unsatisfiable.
TEST(ByteRangeTest, ChoosesThePartOneRangeNamesWithinTheFile) {
    using Kind = ByteRange::Kind;
    struct Case {
        const char* header;  // what the ranges were parsed from
        std::vector<RangeBounds> ranges;
        std::uint64_t size;
        Kind kind;
        std::uint64_t first;
        std::uint64_t length;
    } cases[] = {
        {"none", {}, 10, Kind::Whole, 0, 10},
        {"bytes=2-5", {{2, 5}}, 10, Kind::Part, 2, 4},
        {"bytes=0-0", {{0, 0}}, 10, Kind::Part, 0, 1},
        {"bytes=0-", {{0, -1}}, 10, Kind::Part, 0, 10},
        {"bytes=7-", {{7, -1}}, 10, Kind::Part, 7, 3},
        {"bytes=9-9", {{9, 9}}, 10, Kind::Part, 9, 1},
        {"bytes=5-100", {{5, 100}}, 10, Kind::Part, 5, 5},
        {"bytes=-3", {{-1, 3}}, 10, Kind::Part, 7, 3},
        {"bytes=-30", {{-1, 30}}, 10, Kind::Part, 0, 10},
        {"bytes=10-", {{10, -1}}, 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=20-30", {{20, 30}}, 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", {{-1, 0}}, 10, Kind::Unsatisfiable, 0, 0},
        {"bytes=0- on an empty file", {{0, -1}}, 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=-5 on an empty file", {{-1, 5}}, 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-1,4-5", {{0, 1}, {4, 5}}, 10, Kind::Whole, 0, 10},
        {"bytes=-", {{-1, -1}}, 10, Kind::Whole, 0, 10},
        {"bytes=5-2", {{5, 2}}, 10, Kind::Whole, 0, 10},
    };
    for (const Case& c : cases) {
        ByteRange range = ByteRange::Choose(c.ranges, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.header;
        EXPECT_EQ(range.first, c.first) << c.header;
        EXPECT_EQ(range.length, c.length) << c.header;
    }
}

}  // namespace
}  // namespace quarnel::devserver
