#include "platform/ui/Color.h"

#include <gtest/gtest.h>

using platform::Color;

// The phone's named greys are thirds and halves of white, in eight bits 128, 170 and 85:
// darker than Qt's colours of the same names, and each with the alpha it is asked for.
TEST(ColorTest, NamedGreysAreThePhonesFractionsOfWhite)
{
    struct Case {
        const char *name;
        QColor (*colour)(qreal);
        int level;
    };
    const Case cases[] = {
        {"gray", &Color::gray, 128},
        {"lightGray", &Color::lightGray, 170},
        {"darkGray", &Color::darkGray, 85},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (qreal alpha : {1.0, 0.5}) {
            const QColor colour = c.colour(alpha);
            EXPECT_EQ(colour.rgb(), qRgb(c.level, c.level, c.level));
            EXPECT_EQ(colour.alpha(), qRound(alpha * 255));
        }
    }
}
