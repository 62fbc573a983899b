/*
 * Writing builds the XML document, takes or creates the user key, enciphers it with a fresh nonce
 * and replaces the file whole. Reading loads the key without ever creating one, verifies and
 * deciphers the file, then lays its attributes over the defaults. The key file's path can be
 * redirected through a static override, which every later read and write then uses. A missing
 * file, a missing key, a short file and an altered file all end the same way: a false result.
 */
#include "uProxyParams.h"

#include "uProgramDir.h"
#include "uShellSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <vector>

namespace {

const QByteArray kMagic = QByteArrayLiteral("HVPX1");
constexpr int kNonceSize = 16;
constexpr int kKeySize = 32;
constexpr int kTagSize = 32;

// Empty until SetProxyKeyFile fills it; ProxyKeyFile then returns it instead of the path under the
// configuration folder.
QString& KeyFileOverride()
{
    static QString file;
    return file;
}

// Bytes from the system's secure random source.
QByteArray RandomBytes(int count)
{
    // The count is rounded up to whole 32-bit words. 16 bytes take 4 words; 30 bytes take 8 words,
    // and their last 2 bytes are dropped.
    std::vector<quint32> words(size_t((count + 3) / 4));
    QRandomGenerator::system()->generate(words.begin(), words.end());
    return QByteArray(reinterpret_cast<const char*>(words.data()), count);
}

QByteArray Hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The same call with the same key and nonce both enciphers and deciphers. Each HMAC block gives 32
// bytes, so a 70-byte input uses blocks 0, 1 and 2, the last for only 6 bytes. An empty input
// yields an empty result.
QByteArray KeyStreamXor(const QByteArray& input, const QByteArray& key, const QByteArray& nonce)
{
    QByteArray output = input;
    quint64 block = 0;
    for (qsizetype pos = 0; pos < output.size(); ++block) {
        QByteArray counter(8, '\0');
        qToBigEndian(block, counter.data());
        const QByteArray stream = Hmac(key, nonce + counter);
        for (int i = 0; i < stream.size() && pos < output.size(); ++i, ++pos)
            output[pos] = char(output[pos] ^ stream[i]);
    }
    return output;
}

// Constant-time comparison of two tags of equal length.
bool SameTag(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are ORed together instead of returning at the first mismatch, so the time taken
    // does not depend on where the tags differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray ReadUserKey()
{
    QFile file(ProxyKeyFile());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // One byte more than a key is read so that a longer file is noticed. Only exactly 32 bytes
    // count as a key; anything else reads as no key.
    const QByteArray key = file.read(kKeySize + 1);
    return key.size() == kKeySize ? key : QByteArray();
}

// The user key; a new one is made (readable by the user only) when there is none.
QByteArray UserKeyForWriting()
{
    // A key file of the wrong size reads as none and is replaced by a new key. Data enciphered
    // with the old key then no longer deciphers.
    QByteArray key = ReadUserKey();
    if (!key.isEmpty())
        return key;
    key = RandomBytes(kKeySize);
    const QString fileName = ProxyKeyFile();
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return QByteArray();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return QByteArray();
    // Owner-only access is requested. QSaveFile replaces the target only on commit, so a failed
    // write or commit leaves no partial key file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size() || !file.commit())
        return QByteArray();
    return key;
}

} // namespace

QString ProxyParamsFile()
{
    return UserDataFile(QStringLiteral("proxy.dat"));
}

QString ProxyKeyFile()
{
    if (!KeyFileOverride().isEmpty())
        return KeyFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Drel/Helvora/proxy.key");
}

void SetProxyKeyFile(const QString& fileName)
{
    KeyFileOverride() = fileName;
}

QByteArray EncipherProxyData(const QByteArray& plain, const QByteArray& userKey)
{
    // A fresh nonce makes two writes of the same settings differ. The encryption key and the
    // authentication key are derived separately from the one user key, and the tag covers the
    // magic, the nonce and the cipher text.
    const QByteArray nonce = RandomBytes(kNonceSize);
    const QByteArray encKey = Hmac(userKey, QByteArrayLiteral("enc"));
    const QByteArray macKey = Hmac(userKey, QByteArrayLiteral("mac"));
    QByteArray data = kMagic + nonce + KeyStreamXor(plain, encKey, nonce);
    data += Hmac(macKey, data);
    return data;
}

bool DecipherProxyData(const QByteArray& data, const QByteArray& userKey, QByteArray& plain)
{
    plain.clear();
    // 53 bytes (5 magic, 16 nonce, 32 tag) is the smallest input accepted, and it holds an empty
    // document. plain is already cleared, so every false result leaves it empty.
    if (userKey.size() != kKeySize || data.size() < kMagic.size() + kNonceSize + kTagSize
        || !data.startsWith(kMagic))
        return false;
    const QByteArray macKey = Hmac(userKey, QByteArrayLiteral("mac"));
    const QByteArray body = data.left(data.size() - kTagSize);
    // The tag is checked before anything is deciphered, so data made with another key, or altered
    // in any byte, is refused as a whole.
    if (!SameTag(Hmac(macKey, body), data.right(kTagSize)))
        return false;
    const QByteArray nonce = body.mid(kMagic.size(), kNonceSize);
    const QByteArray encKey = Hmac(userKey, QByteArrayLiteral("enc"));
    plain = KeyStreamXor(body.mid(kMagic.size() + kNonceSize), encKey, nonce);
    return true;
}

QByteArray ProxyParamsDocument(bool basicAuthentication, int port, const QString& server,
                               const QString& password, const QString& userName)
{
    QByteArray bytes;
    // There is no start-document call, so no XML declaration is written; the writer escapes quotes
    // and markup in the texts.
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(QStringLiteral("ProxyParams"));
    xml.writeAttribute(QStringLiteral("server"), server);
    xml.writeAttribute(QStringLiteral("port"), QString::number(port));
    xml.writeAttribute(QStringLiteral("BasicAuthentication"),
                       basicAuthentication ? QStringLiteral("true") : QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("username"), userName);
    xml.writeAttribute(QStringLiteral("password"), password);
    xml.writeEndElement();
    return bytes;
}

bool ReadProxyParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                     QString& userName)
{
    // Defaults are set first, so the outputs hold them on every false return as well.
    basicAuthentication = false;
    port = 80;
    server.clear();
    password.clear();
    userName.clear();

    QFile file(ProxyParamsFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray plain;
    if (!DecipherProxyData(file.readAll(), ReadUserKey(), plain))
        return false;

    QXmlStreamReader xml(plain);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError() || !xml.isStartElement() || xml.name() != QLatin1String("ProxyParams"))
        return false;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (attributes.hasAttribute(QStringLiteral("server")))
        server = attributes.value(QStringLiteral("server")).toString();
    if (attributes.hasAttribute(QStringLiteral("port"))) {
        bool ok = false;
        // Spaces around the number are allowed; a value that is not a number keeps port 80.
        const int value = attributes.value(QStringLiteral("port")).toString().trimmed().toInt(&ok);
        if (ok)
            port = value;
    }
    if (attributes.hasAttribute(QStringLiteral("BasicAuthentication")))
        basicAuthentication =
            SettingsBool(attributes.value(QStringLiteral("BasicAuthentication")).toString().trimmed(), false);
    if (attributes.hasAttribute(QStringLiteral("username")))
        userName = attributes.value(QStringLiteral("username")).toString();
    if (attributes.hasAttribute(QStringLiteral("password")))
        password = attributes.value(QStringLiteral("password")).toString();
    return true;
}

bool WriteProxyParams(bool basicAuthentication, int port, const QString& server, const QString& password,
                      const QString& userName)
{
    // Any exception, from creating the key to writing the file, becomes false.
    try {
        const QByteArray key = UserKeyForWriting();
        if (key.isEmpty())
            return false;
        const QByteArray data =
            EncipherProxyData(ProxyParamsDocument(basicAuthentication, port, server, password, userName), key);
        // Without a commit the QSaveFile discards its temporary file, so an early return keeps the
        // previous proxy.dat unchanged.
        QSaveFile file(ProxyParamsFile());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(data) != data.size())
            return false;
        return file.commit();
    } catch (...) {
        return false;
    }
}
