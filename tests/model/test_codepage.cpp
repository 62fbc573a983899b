#include "uCodepage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(Codepage, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    bool lossless = false;
    EXPECT_EQ(EncodeCp1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Codepage, KnownCharacters)
{
    EXPECT_EQ(DecodeCp1252("\xE9"), QString(QChar(0xE9)));          // é
    EXPECT_EQ(DecodeCp1252("\xB0"), QString(QChar(0xB0)));          // °
    EXPECT_EQ(DecodeCp1252("\x80"), QString(QChar(0x20AC)));        // euro sign
    EXPECT_EQ(EncodeCp1252(QString(QChar(0x2019))), QByteArray("\x92"));
    bool lossless = true;
    EXPECT_EQ(EncodeCp1252(QString(QChar(0x4E2D)), &lossless), QByteArray("?"));
    EXPECT_FALSE(lossless);
}

TEST(Codepage, SplitLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), QStringList({"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").isEmpty());
}

TEST(Codepage, WriteIsCrLfAndAtomic)
{
    testsupport::ScopedProgramDir dir;
    const QString file = dir.file("x.txt");
    ASSERT_TRUE(WriteCp1252Lines(file, {QStringLiteral("Localit\u00e9=1"), "b"}));
    EXPECT_EQ(testsupport::ReadBytes(file), QByteArray("Localit\xE9=1\r\nb\r\n"));

    // A write into a folder that does not exist fails and reports the file.
    QString error;
    EXPECT_FALSE(WriteCp1252Lines(dir.file("missing/y.txt"), {"z"}, &error));
    EXPECT_TRUE(error.contains("y.txt"));
    EXPECT_EQ(testsupport::ReadBytes(file), QByteArray("Localit\xE9=1\r\nb\r\n"));
}
