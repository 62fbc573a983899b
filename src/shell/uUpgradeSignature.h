#pragma once
// Signatures of the online update.
//
// The publisher signs every update package and the catalogue with a private
// key that only the package tool is given (a key file outside the program);
// the program checks them with the publisher's public key, which comes only
// from the program's own files: the key file "upgrade-key.pub" beside the
// program when it holds a key, else the key built into the program. No user
// setting can replace it. A file whose signature is missing, malformed or
// does not match is refused.
//
// Signatures are Ed25519 in its pre-hashed form (the file is read in blocks),
// 64 bytes, stored beside the signed file as "<file>.sig". Keys are kept as
// hexadecimal text: 64 characters for a public key; the secret key file holds
// 128 characters (whitespace around them is ignored).
#include "uErrors.h"

#include <QByteArray>
#include <QString>

// A key, key file or signature that cannot be used.
class ESignature : public EHelvora { using EHelvora::EHelvora; };

constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;

// Makes a new key pair (raw bytes).
void GenerateSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey);
// The public half of a secret key.
QByteArray PublicKeyOfSecret(const QByteArray& secretKey);

// Writes a secret key file readable by its owner only, whole or not at all.
void WriteSecretKeyFile(const QString& fileName, const QByteArray& secretKey);
// Reads a secret key file; raises ESignature naming the file when it cannot.
QByteArray ReadSecretKeyFile(const QString& fileName);

// Public key as text and back (empty when the text is not a key).
QString PublicKeyText(const QByteArray& publicKey);
QByteArray PublicKeyFromText(const QString& text);

// The signature of a file's bytes; raises ESignature when the file cannot be read.
QByteArray SignFile(const QString& fileName, const QByteArray& secretKey);
QByteArray SignBytes(const QByteArray& bytes, const QByteArray& secretKey);
// "<file>.sig".
QString SignatureFileName(const QString& fileName);
// Signs a file and writes its signature beside it.
void WriteSignatureFile(const QString& fileName, const QByteArray& secretKey);

// True when signature is the publisher's signature of the bytes or the file.
bool VerifyBytes(const QByteArray& bytes, const QByteArray& signature, const QByteArray& publicKey);
bool VerifyFile(const QString& fileName, const QByteArray& signature, const QByteArray& publicKey);

// The publisher's public key: the one in UpgradePublicKeyFileName() when
// that file holds a key, else the one built into the program.
QByteArray UpgradePublicKey();
// "upgrade-key.pub" in the program folder: the key as 64 hexadecimal digits.
QString UpgradePublicKeyFileName();
QString DefaultUpgradePublicKeyText();
