/*
 * Holds the conversions of Variant that the header's inline parts pass on, its equality and the
 * array builders. The inline toInt and toReal answer the stored number types directly and hand
 * every other type to toIntOther or toRealOther. These read texts through the strict file-number
 * parser, so "1,5" or "12abc" do not convert. A failed conversion sets *ok false and returns zero.
 */
#include "uVariant.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Strict reading of a number in the file format: optional blanks, sign,
// digits with "." as decimal point, optional exponent.
bool ParseFileNumber(const QString& s, double& out)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (t[i] == u'+' || t[i] == u'-')
        ++i;
    qsizetype digits = 0;
    // Digits of the integer and fraction parts count together, so ".5" and "5." pass while "."
    // fails; the code check keeps out non-ASCII digits that isDigit accepts.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++digits; }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype ed = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) { ++i; ++ed; }
        if (ed == 0)
            return false;
    }
    // Any character left over, as in "1e5x" or "1 2", rejects the whole text.
    if (i != n)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble is locale-independent ("C")
    // A text that overflows a double, such as "1e400", is refused rather than read as infinity.
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

int Variant::toIntOther(bool* ok) const
{
    bool good = true;
    int r = 0;
    switch (m_type) {
    case Type::Unassigned: r = 0; break;
    case Type::Int: r = m_int; break;
    case Type::Real:
        // The bound keeps the cast inside the int range; nearbyint in the default rounding mode
        // sends halves to even, so 2.5 gives 2 and 3.5 gives 4.
        if (std::isfinite(m_real) && std::fabs(m_real) < 2147483647.0)
            r = static_cast<int>(std::nearbyint(m_real));
        else
            good = false;
        break;
    case Type::Text: {
        const QString t = m_text.trimmed();
        bool k = false;
        // Plain integers are read first; "2.5" fails here, parses as 2.5 and rounds to 2, while
        // "3000000000" fails both ways.
        r = t.toInt(&k);
        if (!k) {
            double d = 0;
            if (ParseFileNumber(t, d) && std::fabs(d) < 2147483647.0)
                r = static_cast<int>(std::nearbyint(d));
            else {
                good = false;
                r = 0;
            }
        }
        break;
    }
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return good ? r : 0;
}

double Variant::toRealOther(bool* ok) const
{
    bool good = true;
    double r = 0.0;
    switch (m_type) {
    case Type::Unassigned: r = 0.0; break;
    case Type::Int: r = m_int; break;
    case Type::Real: r = m_real; break;
    case Type::Text: good = ParseFileNumber(m_text, r); break;
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return good ? r : 0.0;
}

QString Variant::toText(bool* ok) const
{
    bool good = true;
    QString r;
    switch (m_type) {
    case Type::Unassigned: break;
    case Type::Int: r = QString::number(m_int); break;
    // Fifteen significant digits in 'G' form: 0.1 gives "0.1" and 1e20 gives "1E+20".
    case Type::Real: r = QString::number(m_real, 'G', 15); break;
    case Type::Text: r = m_text; break;
    default: good = false; break;
    }
    if (ok)
        *ok = good;
    return r;
}

bool Variant::operator==(const Variant& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Unassigned:
    case Type::Null: return true;
    case Type::Int: return m_int == o.m_int;
    case Type::Real: return m_real == o.m_real;
    case Type::Text: return m_text == o.m_text;
    // Vector equality compares item by item through this operator, so nested arrays compare
    // recursively.
    case Type::Array: return m_items == o.m_items;
    }
    return false;
}

Variant RealArray(std::initializer_list<double> values)
{
    std::vector<Variant> v;
    v.reserve(values.size());
    for (double d : values)
        v.emplace_back(d);
    return Variant(std::move(v));
}

Variant IntArray(std::initializer_list<int> values)
{
    std::vector<Variant> v;
    v.reserve(values.size());
    for (int d : values)
        v.emplace_back(d);
    return Variant(std::move(v));
}

Variant TextArray(const QStringList& values)
{
    std::vector<Variant> v;
    v.reserve(values.size());
    for (const QString& s : values)
        v.emplace_back(s);
    return Variant(std::move(v));
}
