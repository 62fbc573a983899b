#pragma once
// The value of an element property and of the list routines of uHelpers: a
// small tagged value that is unassigned, Null, a 32-bit integer, a real, a text
// or an array (lower bound 0) of such values.
#include <QString>
#include <vector>

class Variant {
public:
    enum class Type : unsigned char { Unassigned, Null, Int, Real, Text, Array };

    Variant() = default;                       // unassigned
    Variant(int v) : m_type(Type::Int), m_int(v) {}
    Variant(double v) : m_type(Type::Real), m_real(v) {}
    Variant(const QString& v) : m_type(Type::Text), m_text(v) {}
    Variant(const char16_t* v) : m_type(Type::Text), m_text(QString::fromUtf16(v)) {}
    Variant(std::vector<Variant> items) : m_type(Type::Array), m_items(std::move(items)) {}

    static Variant Null() { Variant v; v.m_type = Type::Null; return v; }
    static Variant FromLatin1(const char* s) { return Variant(QString::fromLatin1(s)); }

    Type type() const { return m_type; }
    bool isUnassigned() const { return m_type == Type::Unassigned; }
    bool isNull() const { return m_type == Type::Null; }
    // Null or unassigned.
    bool isEmpty() const { return m_type == Type::Unassigned || m_type == Type::Null; }
    bool isArray() const { return m_type == Type::Array; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Real; }

    // Conversions; *ok (when given) tells whether the value converted.
    // Unassigned converts to 0 / empty text; Null and arrays do not convert.
    // Texts convert to numbers in the file number format ("." decimal point).
    // Reals convert to integers by rounding to the nearest (halves to even).
    int toInt(bool* ok = nullptr) const
    {
        if (m_type == Type::Int) {
            if (ok)
                *ok = true;
            return m_int;
        }
        return toIntOther(ok);
    }
    double toReal(bool* ok = nullptr) const
    {
        if (m_type == Type::Real || m_type == Type::Int) {
            if (ok)
                *ok = true;
            return m_type == Type::Real ? m_real : m_int;
        }
        return toRealOther(ok);
    }
    QString toText(bool* ok = nullptr) const;

    // Array access (empty for a value that is not an array).
    int count() const { return static_cast<int>(m_items.size()); }
    const Variant& at(int i) const { return m_items.at(static_cast<size_t>(i)); }
    Variant& operator[](int i) { return m_items.at(static_cast<size_t>(i)); }
    const std::vector<Variant>& items() const { return m_items; }

    // Exact equality: same type and same value (arrays item by item).
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }

    // Raw stored values, valid for the matching type only.
    int intValue() const { return m_int; }
    double realValue() const { return m_real; }
    const QString& textValue() const { return m_text; }

private:
    // The conversions of the types that the inline parts do not answer.
    int toIntOther(bool* ok) const;
    double toRealOther(bool* ok) const;

    Type m_type = Type::Unassigned;
    int m_int = 0;
    double m_real = 0.0;
    QString m_text;
    std::vector<Variant> m_items;
};

// Convenience builders of arrays.
Variant RealArray(std::initializer_list<double> values);
Variant IntArray(std::initializer_list<int> values);
Variant TextArray(const QStringList& values);
