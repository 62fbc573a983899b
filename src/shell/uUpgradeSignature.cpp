/*
 * Signs and verifies files and byte buffers for the online update with libsodium's pre-hashed
 * Ed25519, and keeps signing keys as hexadecimal text. The file path and the buffer path both run
 * one multi-part state through crypto_sign_init, crypto_sign_update and a final create or verify
 * step. A signature made with SignFile therefore checks with VerifyBytes on the same bytes, and
 * the other way round. Every signing entry point first passes CheckSecretKey, which starts the
 * library and can raise; verification starts it inside CanVerify and answers false instead of
 * raising. UpgradePublicKey picks the verifying key from the program's key file or from the
 * built-in text.
 */
#include "uUpgradeSignature.h"

#include "model/uFileErrors.h"

#include "uProgramDir.h"

#include <cerrno>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cctype>

namespace {

// The publisher's public key built into the program (the build option
// HELVORA_UPGRADE_PUBLIC_KEY sets it).
#ifdef HELVORA_UPGRADE_PUBLIC_KEY
const char kShippedPublicKey[] = HELVORA_UPGRADE_PUBLIC_KEY;
#else
// Taken when the build gives no key; UpgradePublicKey reaches it through
// DefaultUpgradePublicKeyText whenever the key file beside the program holds none.
const char kShippedPublicKey[] = "a27c68127f437d3d2520284f7f5e9ce07a02c5630cb57e8fd8865af4b1366733";
#endif

void InitSodium()
{
    // sodium_init returns 0 the first time and 1 once started, so only a negative result is a
    // failure, and calling it before each use is harmless.
    if (sodium_init() < 0)
        throw ESignature(QStringLiteral("The signature library could not be started"));
}

// Feeds a file to a pre-hashed signature state in blocks.
bool HashFile(const QString& fileName, crypto_sign_state& state, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileFailureMessage(TFileAccess::Read, fileName, errno);
        return false;
    }
    // The state is initialised only after the file opened, so callers never finish a state for a
    // file that could not be read.
    crypto_sign_init(&state);
    QByteArray block(65536, Qt::Uninitialized);
    for (;;) {
        // Fixed 64 KiB blocks keep memory flat for packages of any size; a negative count is a
        // read error and zero marks the end.
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0) {
            if (error)
                *error = FileFailureMessage(TFileAccess::Read, fileName, errno);
            return false;
        }
        // An empty file still succeeds: the state then holds no bytes and the final step signs or
        // verifies the empty message.
        if (read == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                           static_cast<unsigned long long>(read));
    }
}

void CheckSecretKey(const QByteArray& secretKey)
{
    InitSodium();
    // Only the length is checked: any 64 bytes pass here, and their content is not validated.
    if (secretKey.size() != kSecretKeyBytes)
        throw ESignature(QStringLiteral("Not a secret signing key"));
}

QByteArray FinishSignature(crypto_sign_state& state, const QByteArray& secretKey)
{
    QByteArray signature(kSignatureBytes, Qt::Uninitialized);
    // The length out-parameter is null because a pre-hashed signature always has kSignatureBytes
    // bytes.
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

bool FinishVerify(crypto_sign_state& state, const QByteArray& signature, const QByteArray& publicKey)
{
    QByteArray sig = signature;
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

bool CanVerify(const QByteArray& signature, const QByteArray& publicKey)
{
    // Sizes are checked before any pointer reaches libsodium, which reads fixed lengths. A short
    // signature or key, including the empty key that PublicKeyFromText gives for bad text, makes
    // verification fail instead of reading past the buffer.
    return signature.size() == kSignatureBytes && publicKey.size() == kPublicKeyBytes && sodium_init() >= 0;
}

void Feed(crypto_sign_state& state, const QByteArray& bytes)
{
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
}

QByteArray FromHex(const QString& text, int bytes)
{
    const QByteArray latin = text.trimmed().toLatin1();
    // Whitespace around the digits is dropped, then the length must be exactly two digits per
    // byte: 64 for a public key, 128 for a secret key.
    if (latin.size() != bytes * 2)
        return {};
    // QByteArray::fromHex skips characters that are not hex digits, so without this loop a text of
    // the right length with stray characters would decode to a shorter, wrong key.
    for (char c : latin)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(latin);
}

} // namespace

void GenerateSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey)
{
    InitSodium();
    // Both buffers get the exact sizes that crypto_sign_keypair writes into.
    publicKey.resize(kPublicKeyBytes);
    secretKey.resize(kSecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
}

QByteArray PublicKeyOfSecret(const QByteArray& secretKey)
{
    CheckSecretKey(secretKey);
    QByteArray publicKey(kPublicKeyBytes, Qt::Uninitialized);
    // A libsodium Ed25519 secret key carries its public key in its last 32 bytes; this call copies
    // them out.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return publicKey;
}

void WriteSecretKeyFile(const QString& fileName, const QByteArray& secretKey)
{
    CheckSecretKey(secretKey);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an error
    // leaves no partial key file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ESignature(FileFailureMessage(TFileAccess::Write, fileName, errno));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(secretKey.toHex() + "\n");
    if (!file.commit())
        throw ESignature(FileFailureMessage(TFileAccess::Write, fileName, errno));
}

QByteArray ReadSecretKeyFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESignature(FileFailureMessage(TFileAccess::Read, fileName, errno));
    // At most 1024 characters are read. The 128 digits and a trailing newline fit; a longer or
    // malformed text fails FromHex and raises below.
    const QByteArray secret = FromHex(QString::fromLatin1(file.read(1024)), kSecretKeyBytes);
    if (secret.isEmpty())
        throw ESignature(QStringLiteral("%1 is not a secret signing key file").arg(fileName));
    return secret;
}

QString PublicKeyText(const QByteArray& publicKey)
{
    return QString::fromLatin1(publicKey.toHex());
}

QByteArray PublicKeyFromText(const QString& text)
{
    return FromHex(text, kPublicKeyBytes);
}

QByteArray SignFile(const QString& fileName, const QByteArray& secretKey)
{
    CheckSecretKey(secretKey);
    crypto_sign_state state;
    QString error;
    // HashFile initialises the state itself; a file that cannot be opened or read raises with its
    // message.
    if (!HashFile(fileName, state, &error))
        throw ESignature(error);
    return FinishSignature(state, secretKey);
}

QByteArray SignBytes(const QByteArray& bytes, const QByteArray& secretKey)
{
    CheckSecretKey(secretKey);
    crypto_sign_state state;
    Feed(state, bytes);
    return FinishSignature(state, secretKey);
}

QString SignatureFileName(const QString& fileName)
{
    return fileName + QStringLiteral(".sig");
}

void WriteSignatureFile(const QString& fileName, const QByteArray& secretKey)
{
    const QByteArray signature = SignFile(fileName, secretKey);
    const QString target = SignatureFileName(fileName);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw ESignature(FileFailureMessage(TFileAccess::Write, target, errno));
    file.write(signature);
    if (!file.commit())
        throw ESignature(FileFailureMessage(TFileAccess::Write, target, errno));
}

bool VerifyBytes(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey)
{
    if (!CanVerify(signature, publicKey))
        return false;
    crypto_sign_state state;
    Feed(state, bytes);
    return FinishVerify(state, signature, publicKey);
}

bool VerifyFile(const QString& fileName, const QByteArray& signature, const QByteArray& publicKey)
{
    if (!CanVerify(signature, publicKey))
        return false;
    crypto_sign_state state;
    // A file that cannot be read counts as not matching; no reason is kept.
    return HashFile(fileName, state, nullptr) && FinishVerify(state, signature, publicKey);
}

QString DefaultUpgradePublicKeyText()
{
    return QString::fromLatin1(kShippedPublicKey);
}

QString UpgradePublicKeyFileName()
{
    return ProgramFile(QStringLiteral("upgrade-key.pub"));
}

QByteArray UpgradePublicKey()
{
    // Only the program's own files are trusted here: whoever may change the
    // user's settings must not be able to choose who signs updates.
    QFile file(UpgradePublicKeyFileName());
    // Only a file that opens and holds a valid key replaces the built-in one; an unreadable, empty
    // or malformed file falls through without a message.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = PublicKeyFromText(QString::fromLatin1(file.read(4096)));
        if (!key.isEmpty())
            return key;
    }
    // When this text is not a valid key either, the empty result makes CanVerify refuse every
    // signature.
    return PublicKeyFromText(DefaultUpgradePublicKeyText());
}
