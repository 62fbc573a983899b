// Proxy settings: written and read back, defaults without a file, and a file
// in which the password cannot be read and which refuses alteration.
#include "TestSupport.h"
#include "shell/uProxyParams.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ReadBytes;
using testsupport::ScopedProgramDir;
using testsupport::WriteBytes;

namespace {

struct ProxyParams : ::testing::Test {
    ScopedProgramDir programDir;
    QTemporaryDir userDir;

    // Each test points the key at a fresh file under its own temporary user directory, and
    // TearDown clears the path so no later test inherits it.
    void SetUp() override { SetProxyKeyFile(userDir.filePath(QStringLiteral("cfg/proxy.key"))); }
    void TearDown() override { SetProxyKeyFile(QString()); }

    struct Params {
        // Every field starts away from the defaults the reader sets (auth true, port -1, text
        // "x"), so a test can see that a read overwrites each one, even when it fails.
        bool auth = true;
        int port = -1;
        QString server = QStringLiteral("x");
        QString password = QStringLiteral("x");
        QString user = QStringLiteral("x");
    };
    static bool Read(Params& p) { return ReadProxyParams(p.auth, p.port, p.server, p.password, p.user); }
};

} // namespace

TEST_F(ProxyParams, WithoutFileDefaultsAndFalse)
{
    Params p;
    // The fresh program directory holds no proxy.dat: the read reports false yet still sets auth
    // false, port 80 and empty texts.
    EXPECT_FALSE(Read(p));
    EXPECT_FALSE(p.auth);
    EXPECT_EQ(p.port, 80);
    EXPECT_TRUE(p.server.isEmpty());
    EXPECT_TRUE(p.password.isEmpty());
    EXPECT_TRUE(p.user.isEmpty());
}

TEST_F(ProxyParams, SettingsReadBackAsWritten)
{
    // Non-ASCII, quotes, XML markup characters, tab, CR LF and surrounding spaces must all survive
    // the write and read unescaped and untrimmed.
    const QString password = QStringLiteral("S3cr\xE9t \"<&>\"\t\r\n pass ");
    // Authentication off: user name and password are still stored as entered.
    for (bool auth : {true, false}) {
        ASSERT_TRUE(WriteProxyParams(auth, 3128, QStringLiteral("proxy.example.org"), password,
                                     QStringLiteral("jdupont")));
        Params p;
        ASSERT_TRUE(Read(p));
        EXPECT_EQ(p.auth, auth);
        EXPECT_EQ(p.port, 3128);
        EXPECT_EQ(p.server, QStringLiteral("proxy.example.org"));
        EXPECT_EQ(p.password, password);
        EXPECT_EQ(p.user, QStringLiteral("jdupont"));
    }
    // The key is the user's own.
    const QFileInfo key(userDir.filePath(QStringLiteral("cfg/proxy.key")));
    ASSERT_TRUE(key.exists());
    // Masking with the group and other read/write bits must leave no permission, so only the owner
    // can use the key.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                   | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ProxyParams, PasswordAndServerCannotBeReadFromTheFile)
{
    ASSERT_TRUE(WriteProxyParams(true, 8080, QStringLiteral("proxy.example.org"), QStringLiteral("hunter2secret"),
                                 QStringLiteral("jdupont")));
    const QByteArray stored = ReadBytes(programDir.file(QStringLiteral("proxy.dat")));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("hunter2secret"));
    // Neither the root element's name nor any value may appear, so the whole document is
    // enciphered, not only the password.
    EXPECT_FALSE(stored.contains("ProxyParams"));
    EXPECT_FALSE(stored.contains("proxy.example.org"));
    // Two writes of the same settings differ (fresh nonce).
    ASSERT_TRUE(WriteProxyParams(true, 8080, QStringLiteral("proxy.example.org"), QStringLiteral("hunter2secret"),
                                 QStringLiteral("jdupont")));
    // A second write of identical settings yields different bytes, so equal files never show equal
    // settings.
    EXPECT_NE(ReadBytes(programDir.file(QStringLiteral("proxy.dat"))), stored);
}

TEST_F(ProxyParams, AlteredFileOrAnotherUsersKeyReadsAsAbsent)
{
    ASSERT_TRUE(WriteProxyParams(false, 8080, QStringLiteral("p"), QStringLiteral("pw"), QStringLiteral("u")));
    const QString file = programDir.file(QStringLiteral("proxy.dat"));
    QByteArray stored = ReadBytes(file);
    // Flipping the low bit of one stored byte must make the read fail, and the failed read still
    // resets the port to 80 and empties the password.
    stored[10] = char(stored[10] ^ 1);
    ASSERT_TRUE(WriteBytes(file, stored));
    Params p;
    EXPECT_FALSE(Read(p));
    EXPECT_EQ(p.port, 80);
    EXPECT_TRUE(p.password.isEmpty());

    ASSERT_TRUE(WriteProxyParams(false, 8080, QStringLiteral("p"), QStringLiteral("pw"), QStringLiteral("u")));
    // The file was enciphered with the first key; reading it with a key file at another path must
    // fail.
    SetProxyKeyFile(userDir.filePath(QStringLiteral("other/proxy.key")));
    EXPECT_FALSE(Read(p));

    // Plain XML without encipherment is refused, not parsed.
    ASSERT_TRUE(WriteBytes(file, "<ProxyParams server=\"plain\"/>"));  // an unenciphered file
    EXPECT_FALSE(Read(p));
}

TEST_F(ProxyParams, DocumentFormatAndMissingAttributes)
{
    const QByteArray doc = ProxyParamsDocument(true, 81, QStringLiteral("s"), QStringLiteral("p"), QStringLiteral("u"));
    // Attribute order, quoting and the self-closing tag are fixed exactly.
    EXPECT_EQ(doc, QByteArray("<ProxyParams server=\"s\" port=\"81\" BasicAuthentication=\"true\" username=\"u\" "
                              "password=\"p\"/>"));

    // A document with only some attributes: the others keep their defaults;
    // another root element is not a settings file.
    const QByteArray key(32, 'k');
    // Writing a known 32-byte key lets the test encipher documents of its own with
    // EncipherProxyData.
    ASSERT_TRUE(WriteBytes(ProxyKeyFile(), key));
    const QString file = programDir.file(QStringLiteral("proxy.dat"));
    ASSERT_TRUE(WriteBytes(file, EncipherProxyData("<ProxyParams server=\"only\"/>", key)));
    Params p;
    // Only server is given: the read succeeds and port 80, auth false and an empty user come from
    // the defaults.
    EXPECT_TRUE(Read(p));
    EXPECT_EQ(p.server, QStringLiteral("only"));
    EXPECT_EQ(p.port, 80);
    EXPECT_FALSE(p.auth);
    EXPECT_TRUE(p.user.isEmpty());

    ASSERT_TRUE(WriteBytes(file, EncipherProxyData("<Other server=\"x\"/>", key)));
    // Another root element reads as false and resets server to empty.
    EXPECT_FALSE(Read(p));
    EXPECT_TRUE(p.server.isEmpty());

    QByteArray plain;
    EXPECT_TRUE(DecipherProxyData(EncipherProxyData(doc, key), key, plain));
    EXPECT_EQ(plain, doc);
}

TEST_F(ProxyParams, UnwritableFileIsReportedNotRaised)
{
    // The key cannot be created because proxy.dat is a regular file, so the write must return
    // false without throwing and leave the old content in place.
    SetProxyKeyFile(programDir.file(QStringLiteral("proxy.dat/inside/key")));  // cannot exist: proxy.dat is a file
    ASSERT_TRUE(WriteBytes(programDir.file(QStringLiteral("proxy.dat")), "old"));
    EXPECT_FALSE(WriteProxyParams(false, 80, QStringLiteral("s"), QString(), QString()));
    EXPECT_EQ(ReadBytes(programDir.file(QStringLiteral("proxy.dat"))), QByteArray("old"));
}
