// The line named after a failed NC read, found from the progress cell the
// real reader leaves behind.
#include "jobs/NcErrorLine.h"

#include <fendal.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// mkstemps keeps the last 3 characters, ".nc", and fills in the six X before them; each caller
// removes the file it gets back.
std::string writeProgram(const std::string& text) {
    char name[] = "/tmp/ORtestXXXXXX.nc";
    const int fd = mkstemps(name, 3);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return name;
}

} // namespace

// The reader is only called between feViewStart and feViewEnd, so each case runs inside that pair.
TEST(NcErrorLine, NamesTheLineTheReaderStoppedAt) {
    feViewStart(nullptr);
    const struct {
        const char* program;
        long line;
        const char* text;
    } cases[] = {
        {"X1.2.3\nG00 X1.\n", 1, "X1.2.3"},
        {"G00 X1.\nX1.2.3\n", 2, "X1.2.3"},
        {"G00 X1.\r\nY2.\r\n(comment)\r\nX-1-\r\nX2.\r\n", 4, "X-1-"},
        {"G00 X1.\nG01 Y2. Z3.\nX1.2.3 Y4. ( a long line ..................................."
         "............................................... )\n",
         3,
         "X1.2.3 Y4. ( a long line ..................................................."
         "............................................... )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        std::string path = writeProgram(c.program);
        double progress = 0.0;
        // A failed read returns below zero and leaves in progress the fraction of the file where
        // the reader stopped; ncErrorLine turns that fraction back into a line number and its
        // text.
        ASSERT_LT(feAddLoadFile(path.data(), &progress), 0);
        const std::optional<NcErrorLine> line = ncErrorLine(path, progress);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->number, c.line);
        // Long lines are cut to 80 characters.
        EXPECT_EQ(line->text, std::string(c.text).substr(0, 80));
        std::remove(path.c_str());
    }
    feViewEnd(nullptr);
}

TEST(NcErrorLine, NothingWhereTheFractionIsNoLineStart) {
    const std::string path = writeProgram("G00 X1.\nY2.\n");
    EXPECT_FALSE(ncErrorLine(path, 1.0).has_value());  // read to the end
    EXPECT_FALSE(ncErrorLine(path, -2.0).has_value()); // stopped
    EXPECT_FALSE(ncErrorLine(path, 0.3).has_value());  // inside a line
    EXPECT_TRUE(ncErrorLine(path, 8.0 / 12.0).has_value());
    EXPECT_FALSE(ncErrorLine("/nonexistent/x.nc", 0.0).has_value());
    std::remove(path.c_str());
    const std::string empty = writeProgram("");
    // An empty file has no line to name, even at fraction 0.
    EXPECT_FALSE(ncErrorLine(empty, 0.0).has_value());
    std::remove(empty.c_str());
}
