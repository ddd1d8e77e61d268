// Logical lines of the configuration: blanks, comments of both kinds, line
// ends of either platform, lines of any length.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "storage/engine/config_lines.h"
#include "support/temp_folder.h"

namespace {

// Writes the bytes of a case to a temporary file, reads them back through ConfigLines and compares
// the resulting list of logical lines. The file is opened in binary mode, so carriage returns
// reach the reader on either platform instead of being translated away. The reader works on the
// open handle, which is therefore closed only after next has returned false.
std::vector<std::string> logicalLines(const std::string &bytes) {
    zul::test::TempFolder dir;
    std::FILE *f = std::fopen(dir.write("lines.ini", bytes).c_str(), "rb");
    zul::ConfigLines lines(f);
    std::vector<std::string> out;
    for (std::string line; lines.next(line);) out.push_back(line);
    std::fclose(f);
    return out;
}

struct LinesCase {
    const char *name;
    std::string bytes;
    std::vector<std::string> expected;
};

void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.name; }

class ConfigLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ConfigLinesTest, Reads) { EXPECT_EQ(logicalLines(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLinesTest,
    ::testing::Values(
        LinesCase{"BlanksDroppedTabsKept", "0, 0\n a\tb \n", {"0,0", "a\tb"}},
        LinesCase{"SlashCommentEndsTheLine", "0, 0 // pools\n// whole line\nx//y//z\n", {"0,0", "x"}},
        LinesCase{"BlockCommentAcrossLines", "/* opens here\n still inside */ 0,0\n", {"0,0"}},
        LinesCase{"TextAroundACommentJoins", "HRDT /* date,\n two lines */\nnext\n", {"HRDT", "next"}},
        LinesCase{"TextBeforeAndAfterJoin", "ab/* x\ny */cd\n", {"abcd"}},
        LinesCase{"InlineComment", "a/*x*/b/**/c\n", {"abc"}},
        LinesCase{"DoubleStarCloses", "a/* x **/b\n", {"ab"}},
        LinesCase{"StarAtTheEndOfALineStaysInside", "a/* x *\n/ still */b\n", {"ab"}},
        LinesCase{"SlashesInsideACommentAreText", "a/* // */b\n", {"ab"}},
        LinesCase{"EmptyLinesSkipped", "\n   \n\r\n/* */\nx\n", {"x"}},
        LinesCase{"CarriageReturnsStripped", ".\r\nHRDT\r\ndata\\\r\n", {".", "HRDT", "data\\"}},
        LinesCase{"LastLineWithoutLineFeed", "a\nb", {"a", "b"}},
        LinesCase{"CommentOpenAtTheEndOfTheFile", "a\nb /* never closed\nc\n", {"a", "b"}},
        LinesCase{"LongLineReadWhole", std::string(5000, 'x') + "\ny\n", {std::string(5000, 'x'), "y"}},
        LinesCase{"LongCommentLineSkipped", "//" + std::string(5000, 'x') + "\ny\n", {"y"}}),
    [](const auto &param_info) { return std::string(param_info.param.name); });

}  // namespace
