#pragma once
// Exceptions of the program. Every failure that an operation raises carries a
// message meant for the user (already translated where it comes from the
// dictionary). EAbort is the silent abort: callers that catch it show nothing.
#include <QString>
#include <exception>

class EHelvora : public std::exception {
public:
    explicit EHelvora(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a number, or a number that does not fit.
class EConvertError : public EHelvora { using EHelvora::EHelvora; };
// A file that cannot be opened, read or written.
class EFileError : public EHelvora { using EHelvora::EHelvora; };
// A file whose content is not what it should be (names the file and line).
class EFormatError : public EHelvora { using EHelvora::EHelvora; };
// The silent abort: rejects the record or operation under way, shows nothing.
class EAbort : public EHelvora {
public:
    EAbort() : EHelvora(QStringLiteral("Operation aborted")) {}
};
