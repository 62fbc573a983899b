#include "zones/uConvTypeBuild.h"

#include <gtest/gtest.h>

#include <map>

TEST(ConvTypeBuild, SpotChecksAcrossTheTable)
{
    const struct {
        int code, category;
    } cases[] = {
        {16440, 6}, {28662, 6},                // smallest and largest code
        {19720, 1}, {28603, 1}, {25390, 1},    // first, last and a middle code of each result
        {17012, 2}, {28397, 2}, {22304, 2},
        {16788, 3}, {27480, 3}, {23340, 3},
        {16600, 4}, {28570, 4}, {22531, 4},
        {17141, 5}, {28481, 5}, {21425, 5},
        {22335, 6}, {24000, 6}, {28599, 6},
        // neighbours and values outside the table
        {16439, 0}, {16441, 0}, {28663, 0}, {0, 0}, {-1, 0}, {-16440, 0},
        {22334, 0}, {2147483647, 0}, {-2147483647 - 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertLegacyBuildingCategory(c.code), c.category) << "code " << c.code;
}

// Every code of the table, found by scanning the whole code range: the number
// of codes and the sum of the codes per result catch a lost, doubled or
// mistyped entry, and no code leads to a category above 6.
TEST(ConvTypeBuild, WholeTableByResult)
{
    std::map<int, std::pair<int, long long>> byResult;  // result -> (count, sum of codes)
    for (int code = 16000; code <= 29000; ++code) {
        const int result = ConvertLegacyBuildingCategory(code);
        ASSERT_GE(result, 0);
        ASSERT_LE(result, 6) << "code " << code;
        if (result != 0) {
            ++byResult[result].first;
            byResult[result].second += code;
        }
    }
    const std::map<int, std::pair<int, long long>> expected = {
        {1, {10, 248293}},  {2, {56, 1274098}}, {3, {30, 679590}},
        {4, {62, 1408640}}, {5, {47, 1057087}}, {6, {80, 1762797}},
    };
    EXPECT_EQ(byResult, expected);
}
