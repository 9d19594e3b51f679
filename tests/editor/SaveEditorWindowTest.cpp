// The save-game inspector's rules without its window: which flags the table lists and in what
// order, which cell texts are flag values, and how the fake gem count's text is read.
#include "editor/SaveEditorWindow.h"

#include "core/NameHash.h"
#include "core/SaveGame.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Row = SaveEditorWindow::Row;

// Keeps the rows' order and repeats, so one comparison checks the sorting and both nameless rows
// along with the filter.
std::vector<std::string> namesOf(const std::vector<Row>& rows)
{
    std::vector<std::string> names;
    for (const Row& row : rows)
        names.push_back(row.name);
    return names;
}

// Hashes of no name the save knows: the table lists them with an empty name.
constexpr uint32_t kNamelessLow = 3;
// The top bit is set: read as a signed number this would be -16 and sort before 3, so the pair
// also shows that hashes are compared unsigned.
constexpr uint32_t kNamelessHigh = 0xFFFFFFF0;

class FlagList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set in reverse name order, and the high hash before the low one, so a list in the order
        // of setting would not pass.
        save.setFlag("story_seen_map", 1);
        save.setFlag("relic_automap", 1);
        save.setFlag("boss", 4);
        save.setFlagByHash(kNamelessHigh, 8);
        save.setFlagByHash(kNamelessLow, -2);
    }
    SaveGame save;
};

TEST_F(FlagList, FiltersByACaseSensitivePartOfTheNameAndSortsByName)
{
    struct Case
    {
        const char* filter;
        std::vector<std::string> names;
    };
    // A filter with any text in it drops the nameless flags, since an empty name contains none of
    // it; only the empty filter lists all five.
    const Case cases[] = {
        {"map", {"relic_automap", "story_seen_map"}},
        {"Map", {}},
        {"_", {"relic_automap", "story_seen_map"}},
        {"boss", {"boss"}},
        {"story_seen_map!", {}},
        {"", {"", "", "boss", "relic_automap", "story_seen_map"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(SaveEditorWindow::listFlags(save, c.filter)), c.names) << "filter \"" << c.filter << "\"";
}

TEST_F(FlagList, RowsKeepTheirFlagsHashAndNamelessFlagsStayInHashOrder)
{
    const std::vector<Row> rows = SaveEditorWindow::listFlags(save, "");
    // Stops here on a wrong count, because the lines below index up to row 4.
    ASSERT_EQ(rows.size(), 5u);
    // Both names are empty and tie, so the hash decides: 3 comes before 0xFFFFFFF0.
    EXPECT_EQ(rows[0], (Row {kNamelessLow, "", -2}));
    EXPECT_EQ(rows[1], (Row {kNamelessHigh, "", 8}));
    EXPECT_EQ(rows[2], (Row {NameHash("boss").value, "boss", 4}));
    EXPECT_EQ(rows[4], (Row {NameHash("story_seen_map").value, "story_seen_map", 1}));
    EXPECT_TRUE(SaveEditorWindow::listFlags(SaveGame(), "").empty());
}

TEST(FlagValueText, OnlyAWholeBaseTenNumberOfThirtyTwoBitsIsAValue)
{
    struct Case
    {
        const char* text;
        // Empty for a refused text, which keeps it apart from a real 0.
        std::optional<int32_t> value;
    };
    // The limits are tried from both sides: 2147483647 passes and 2147483648 does not. Leading
    // zeros do not mean octal, so "007" is 7.
    const Case cases[] = {
        {"12", 12},
        {"0", 0},
        {"-5", -5},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"+12", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveEditorWindow::parseFlagValue(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(FakeGemCountText, LeadingDigitsWithinThreeDigitsElseAWarnedFallback)
{
    struct Case
    {
        const char* text;
        int32_t count;
        bool warned;
    };
    // Looser than a flag's value: "12a" gives 12 here. No text is a silent 0, text that does not
    // start with a digit is a warned 0, and anything above 999 becomes 999 with a warning.
    const Case cases[] = {
        {"5", 5, false},
        {"999", 999, false},
        {"12a", 12, false},
        {"", 0, false},
        {"abc", 0, true},
        {"-5", 0, true},
        {" 7", 0, true},
        {"1000", 999, true},
        {"99999999999999999999", 999, true},
    };
    for (const Case& c : cases) {
        // A capture for each text, so that one text's warning is not counted for the next.
        LogCapture log;
        EXPECT_EQ(SaveEditorWindow::parseFakeGemCount(c.text), c.count) << "\"" << c.text << "\"";
        EXPECT_EQ(log.contains("fake gem count"), c.warned) << "\"" << c.text << "\": " << log.joined();
    }
}

} // namespace
