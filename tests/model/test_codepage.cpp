#include "uCodepage.h"
#include "uElementFile.h"
#include "TestSupport.h"

#include <QFile>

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

// Long texts are encoded and decoded a run of ASCII characters at a time:
// every other character, wherever it stands in such a run, still gets its
// own byte (or '?').
TEST(Codepage, LongTextsConvertCharacterByCharacter)
{
    const char16_t odd[] = {0xE9, 0x20AC, 0x81, 0x4E2D, 0x7F, 0xFF, 0x178};
    for (const char16_t c : odd)
        for (int at = 0; at < 24; ++at) {
            QString text = QStringLiteral("Conductivity = 0.035, Mu_Max=10\t\r\n");
            text.insert(at, QChar(c));
            QByteArray expected;
            bool expectedLossless = true;
            for (const QChar ch : text) {
                bool one = true;
                expected += EncodeCp1252(QString(ch), &one);
                expectedLossless = expectedLossless && one;
            }
            bool lossless = !expectedLossless;
            EXPECT_EQ(EncodeCp1252(text, &lossless), expected) << int(c) << " at " << at;
            EXPECT_EQ(lossless, expectedLossless);
            EXPECT_EQ(EncodeCp1252Lines({text, text.left(at)}), expected + "\r\n" + expected.left(at) + "\r\n");

            QString decoded;
            for (const char b : expected)
                decoded += DecodeCp1252(QByteArray(1, b));
            EXPECT_EQ(DecodeCp1252(expected), decoded) << int(c) << " at " << at;
        }
}

// A project is read from its bytes line by line: the lines are those of
// SplitLines, whatever the line ends and wherever they stand.
TEST(Codepage, FileLinesAreThoseOfSplitLines)
{
    testsupport::ScopedProgramDir dir;
    const QByteArray contents[] = {
        "", "\r\n", "a", "a\r\nb", "a\r\nb\r\n", "a\nb\rc\r\r\nd\n\n", "\r", "x\r",
        "key\t= value\x01\x0D\x0Bmore\x0C=\x09\r\n\xE9t\xE9=\x80\x81\r\n",
        "0123456789abcdef\r\n0123456\n01234567\r89abcdef0123456789abcdef0",
        "BEGIN ZHABIT\r\n  Name             = Zone 1\r\nEND\r\n\r\n\r\n",
    };
    for (const QByteArray& bytes : contents) {
        SCOPED_TRACE(bytes.toStdString());
        const QString file = dir.file("lines.bld");
        ASSERT_TRUE(testsupport::WriteBytes(file, bytes));
        const QStringList expected = SplitLines(DecodeCp1252(bytes));

        QStringList lines;
        ASSERT_TRUE(ReadCp1252Lines(file, lines));
        EXPECT_EQ(lines, expected);

        TBlockReader reader = TBlockReader::FromFile(file, 2);
        QStringList read;
        while (!reader.AtEnd())
            read << (read.size() % 2 ? reader.ReadLine() : reader.ReadLineView().toString());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(reader.LineNumber(), expected.size());
        EXPECT_TRUE(reader.ReadLine().isEmpty());
    }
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

// A file beyond any real size, or with a line beyond any real length, is
// refused with a message naming it before it takes the memory; the largest
// accepted line is read.
TEST(Codepage, OversizedFilesAndLinesAreRefused)
{
    testsupport::ScopedProgramDir dir;
    const QString huge = dir.file("huge.bld");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxTextFileBytes + 1));   // sparse: no disk taken
    }
    const QString longLine = dir.file("long.bld");
    ASSERT_TRUE(testsupport::WriteBytes(longLine, "a=1\r\n" + QByteArray(kMaxTextLineLength + 1, 'x') + "\r\n"));
    const QString longest = dir.file("longest.bld");
    ASSERT_TRUE(testsupport::WriteBytes(longest, "a=1\r\n" + QByteArray(kMaxTextLineLength, 'x')));

    QStringList lines;
    QString error;
    EXPECT_FALSE(ReadCp1252Lines(huge, lines, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("huge.bld")) && error.contains(QStringLiteral("trop grand")))
        << error.toStdString();
    EXPECT_FALSE(ReadCp1252Lines(longLine, lines, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("long.bld")) && error.contains(QStringLiteral("ligne 2")))
        << error.toStdString();
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_TRUE(ReadCp1252Lines(longest, lines, &error));
    EXPECT_EQ(lines.size(), 2);
}
