#pragma once
// Proxy settings of the online update, kept in "proxy.dat" beside the program.
//
// The settings are an XML document without declaration:
//   <ProxyParams server="..." port="80" BasicAuthentication="false" username="..." password="..."/>
// stored enciphered, so that the password cannot be read from the file:
//
//   "HVPX1" | nonce (16 random bytes) | cipher text | tag (32 bytes)
//
// The cipher text is the document XOR a key stream whose 32-byte blocks are
// HMAC-SHA256(encryption key, nonce | block number as 8 bytes big-endian);
// the tag is HMAC-SHA256(authentication key, everything before it). Both keys
// are HMAC-SHA256(user key, "enc" / "mac"), the user key being 32 random bytes
// in the user's own key file (readable by the user only), created by the
// first write. A file written for another user, or altered, reads as absent.
//
// The password is a secret: nothing here logs it or puts it into a message.
#include <QByteArray>
#include <QString>

// "proxy.dat" beside the program.
QString ProxyParamsFile();

// The user key file: the one set with SetProxyKeyFile (tests), else
// "Drel/Helvora/proxy.key" in the user's configuration folder.
QString ProxyKeyFile();
void SetProxyKeyFile(const QString& fileName);

// Defaults first (no authentication, port 80, empty texts); true when
// "proxy.dat" exists, deciphers and holds the element "ProxyParams", whose
// attributes then replace the defaults (a missing one keeps its default).
bool ReadProxyParams(bool& basicAuthentication, int& port, QString& server, QString& password,
                     QString& userName);

// Builds the document, enciphers it and writes "proxy.dat" whole or not at
// all. Never raises; false when the file could not be written.
bool WriteProxyParams(bool basicAuthentication, int port, const QString& server, const QString& password,
                      const QString& userName);

// The settings document as written before it is enciphered, and the
// cipher itself (exposed for tests).
QByteArray ProxyParamsDocument(bool basicAuthentication, int port, const QString& server,
                               const QString& password, const QString& userName);
QByteArray EncipherProxyData(const QByteArray& plain, const QByteArray& userKey);
// False when the data is not in the format above or was not made with this key.
bool DecipherProxyData(const QByteArray& data, const QByteArray& userKey, QByteArray& plain);
