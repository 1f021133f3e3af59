/*
 * Turns typed text into a finite double by bringing it to the C form first. A text already in that
 * form is taken as it is, unless the locale could read its point as a group mark; any other text
 * is respelled from the locale's signs and digits and checked again. read() only says yes or no,
 * and ambiguity() repeats the same test to give the reason, so the two must keep agreeing.
 */
#include "common/numbertext.h"

#include <QCoreApplication>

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
    // Digits are counted on both sides of the point together, so "5." and ".5" pass while "."
    // alone does not.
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
    // Anything left over, such as a blank or a second point, fails the whole text.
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
    // The decimal sign is tested before ".", so a locale that uses "." keeps it. Under de_DE
    // "-2,5e3" becomes "-2.5e3", while "1.000,5" becomes "1#000.5", which isCForm() turns down.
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

// A C-form text that the locale, where "." groups digits, reads as another
// number: one to three digits, the point, then three digits ("1.000" is 1 or
// a thousand, "-0.125e3" is -125 or -125000). Any other C form holds no
// group a reader could see.
bool readsGrouped(const QString &s, const QLocale &locale)
{
    if (locale.groupSeparator() != QLatin1Char('.') || locale.decimalPoint() == QLatin1Char('.'))
        return false;
    int i = (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) ? 1 : 0;
    const int point = s.indexOf(QLatin1Char('.'), i);
    // With "-0.125e3", i is 1 and the point is at 2, so one digit leads; "1000.000" has four and
    // cannot be grouping.
    const int lead = point - i;
    if (point < 0 || lead < 1 || lead > 3)
        return false;
    int after = point + 1;
    while (after < s.size() && s[after].isDigit())
        ++after;
    // Counting stops at an exponent, so "-0.125e3" has three digits here; "1.25" and "1.0000" have
    // two and four and stay plain decimals.
    return after - point - 1 == 3;
}
} // namespace

bool NumberText::read(const QString &text, const QLocale &locale, double *v)
{
    const QString s = text.trimmed();
    QString c = s;
    if (isCForm(c)) {
        if (readsGrouped(c, locale))
            return false;
    } else {
        c = cSpelling(s, locale);
        if (!isCForm(c))
            return false;
    }
    bool ok = false;
    const double x = QLocale::c().toDouble(c, &ok);
    // A form that is right can still be too large, as "1e999" is; *v is left untouched on every
    // refusal.
    if (!ok || !std::isfinite(x))
        return false;
    *v = x;
    return true;
}

QString NumberText::ambiguity(const QString &text, const QLocale &locale)
{
    const QString s = text.trimmed();
    if (!isCForm(s) || !readsGrouped(s, locale))
        return QString();
    // For "1.000" under de_DE the two offers are "1,000" and "1000", which read() takes as 1 and
    // 1000.
    QString decimal = s;
    decimal.replace(QLatin1Char('.'), locale.decimalPoint());
    QString whole = s;
    whole.remove(QLatin1Char('.'));
    return QCoreApplication::translate("NumberText",
                                       "\"%1\" may be read with a decimal point or with \".\" grouping digits: "
                                       "type \"%2\" or \"%3\"")
        .arg(s, decimal, whole);
}
