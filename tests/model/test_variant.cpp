/*
 * Checks Variant's text-to-number conversions and its equality, where type counts as well as
 * value.
 */
#include "uVariant.h"

#include <gtest/gtest.h>

TEST(Variant, ConversionsFollowTheFileFormat)
{
    bool ok = false;
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral(" 3.5 ")).toReal(&ok), 3.5);
    EXPECT_TRUE(ok);
    // Only a dot separates decimals; "3,5" sets ok false.
    Variant(QStringLiteral("3,5")).toReal(&ok);
    EXPECT_FALSE(ok);
    Variant::Null().toReal(&ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant().toReal(&ok), 0.0); // unassigned converts to 0
    EXPECT_TRUE(ok);
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(QStringLiteral("12")).toInt(), 12);
    EXPECT_EQ(Variant(7).toText(), QStringLiteral("7"));
}

TEST(Variant, EqualityIsByTypeAndValue)
{
    EXPECT_EQ(RealArray({1, 2}), RealArray({1, 2}));
    EXPECT_NE(RealArray({1, 2}), IntArray({1, 2}));
    // Integer 1 and real 1.0 differ because the type is compared too.
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_NE(Variant::Null(), Variant());
}
