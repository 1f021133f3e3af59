#include "common/numbertext.h"

#include <cmath>

namespace {
// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?, ASCII only.
bool isCForm(const QString &s)
{
    int i = 0;
    const int n = s.size();
    const auto digits = [&s, &i, n] {
        const int from = i;
        while (i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    int mantissa = digits();
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

// The locale's form spelled in the C form; a "." where it is not the decimal
// sign is left to fail.
QString cSpelling(const QString &s, const QLocale &locale)
{
    const QChar point = locale.decimalPoint();
    const QChar minus = locale.negativeSign();
    const QChar plus = locale.positiveSign();
    const QChar exponent = locale.exponential();
    const QChar zero = locale.zeroDigit();
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == point)
            out += QLatin1Char('.');
        else if (c == QLatin1Char('.'))
            out += QLatin1Char('#');
        else if (c == minus)
            out += QLatin1Char('-');
        else if (c == plus)
            out += QLatin1Char('+');
        else if (c.toLower() == exponent.toLower())
            out += QLatin1Char('e');
        else if (c.unicode() >= zero.unicode() && c.unicode() < zero.unicode() + 10)
            out += QLatin1Char(char('0' + (c.unicode() - zero.unicode())));
        else
            out += c;
    }
    return out;
}
} // namespace

bool NumberText::read(const QString &text, const QLocale &locale, double *v)
{
    const QString s = text.trimmed();
    QString c = s;
    if (!isCForm(c)) {
        c = cSpelling(s, locale);
        if (!isCForm(c))
            return false;
    }
    bool ok = false;
    const double x = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(x))
        return false;
    *v = x;
    return true;
}
