// The dialog positions as the settings keep them.
#include "plugins/CommandSettings.h"

#include <gtest/gtest.h>

TEST(CommandSettings, DialogPositionsRoundTripAndRejectBadTexts) {
    DialogPositions p;
    p.list = QPoint(-20, 35);
    p.question = QPoint(400, 7);
    // Format is "list.x:list.y:question.x:question.y", negatives included.
    EXPECT_EQ(formatDialogPositions(p), QStringLiteral("-20:35:400:7"));
    const auto back = parseDialogPositions(formatDialogPositions(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->list, p.list);
    EXPECT_EQ(back->question, p.question);
    // One trailing colon is tolerated, but too few or too many fields, a non-number, an oversized
    // number or empty fields all reject the text.
    EXPECT_TRUE(parseDialogPositions(QStringLiteral("1:2:3:4:")));
    for (const char* bad : {"", "1:2:3", "1:2:3:4:5", "1:2:x:4", "1:2:3:99999999999", "::::"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseDialogPositions(QString::fromLatin1(bad)));
    }
}
