/*
 * Checks a printed linear inequality against a table, row by row. read() finds the sign, side()
 * cuts each half into terms of a coefficient and a name, and value() looks each name up in the
 * current row. The side claimed to be larger is subtracted from the other, so a relation written
 * either way is judged by one sign test.
 */
#include "conjecturereading.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// Doubled quotes inside a quoted name stand for one: "a""b" gives a"b.
QString unquoted(const QString &name)
{
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

bool value(const QString &name, const QStringList &names, const QVector<double> &row, long double &out)
{
    const int k = names.indexOf(unquoted(name));
    // A column is tried before any operator, so one named X^2 wins over the square of X. An
    // unquoted x"y does not match a column of that name; it must be written "x""y".
    if (k >= 0 && (name.startsWith('"') || !name.contains('"'))) {
        out = row.at(k);
        return true;
    }
    if (name.endsWith("^2")) {
        long double x = 0;
        if (!value(name.left(name.size() - 2), names, row, x))
            return false;
        out = x * x;
        return true;
    }
    if (name.startsWith('[') && name.endsWith(']')) {
        const QString inner = name.mid(1, name.size() - 2);
        bool quote = false;
        for (int i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == '"')
                quote = !quote;
            long double a = 0;
            long double b = 0;
            // [a*b*c] is tried as a times b*c and then as a*b times c, until both halves have a
            // value.
            if (!quote && inner.at(i) == '*' && value(inner.left(i), names, row, a)
                && value(inner.mid(i + 1), names, row, b)) {
                out = a * b;
                return true;
            }
        }
    }
    return false;
}

struct Term {
    long double number;
    QString name; // empty for the constant
};

bool side(const QString &text, QVector<Term> &terms)
{
    if (text == "0")
        return true;
    // \G ties the match to the given offset, so terms must follow without a gap: 2 X+1.5 gives (2,
    // X) and (1.5, no name). A plus sign belongs to a name only within quotes.
    static const QRegularExpression term(
        QStringLiteral("\\G(\\d+(?:\\.\\d+)?(?:e[+-]\\d+)?)(?: ((?:\"(?:[^\"]|\"\")*\"|[^+\"])+))?(\\+|$)"));
    int at = 0;
    while (at < text.size()) {
        const QRegularExpressionMatch m = term.match(text, at);
        if (!m.hasMatch() || m.capturedStart() != at)
            return false;
        terms.append(Term {m.captured(1).toDouble(), m.captured(2)});
        at = m.capturedEnd();
        if (m.captured(3).isEmpty() && at != text.size())
            return false;
    }
    return true;
}
} // namespace

ConjectureReading ConjectureReading::read(const QString &formula, const QStringList &names,
                                          const QVector<QVector<double> > &rows, const QVector<int> &graphs)
{
    ConjectureReading r;
    // The sign between the sides is the one outside quotes.
    int mid = -1;
    bool quote = false;
    for (int i = 0; i + 4 <= formula.size() && mid < 0; ++i) {
        if (formula.at(i) == '"')
            quote = !quote;
        else if (!quote && (formula.mid(i, 4) == " <= " || formula.mid(i, 4) == " >= "))
            mid = i;
    }
    QVector<Term> low;
    QVector<Term> high;
    if (mid < 0) {
        r.failure = "no <= or >=";
        return r;
    }
    const bool smaller = formula.mid(mid, 4) == " <= ";
    if (!side(formula.left(mid), smaller ? low : high) || !side(formula.mid(mid + 4), smaller ? high : low)) {
        r.failure = "a side does not read";
        return r;
    }
    r.parsed = true;
    QVector<int> touched;
    for (int i = 0; i < rows.size(); ++i) {
        const QVector<double> &row = rows.at(i);
        long double sum = 0;
        long double size = 0;
        for (int s = 0; s < 2; ++s) {
            for (const Term &t : s == 0 ? low : high) {
                long double x = 1;
                if (!t.name.isEmpty() && !value(t.name, names, row, x)) {
                    r.parsed = false;
                    r.failure = "unknown name " + t.name;
                    return r;
                }
                const long double term = (s == 0 ? 1 : -1) * t.number * x;
                sum += term;
                size += std::fabs(term);
            }
        }
        // The tolerance grows with the terms: 3 <= 2 gives sum 1, size 5 and tolerance 5e-9, so
        // the row is false, while 2 <= 2 gives sum 0 and touches.
        const long double tol = 1e-9L * size;
        if (sum > tol) {
            // Only the first false row is described, though each is counted.
            if (r.falseRows++ == 0)
                r.failure = QStringLiteral("false on row %1 by %2").arg(i).arg(double(sum));
        } else if (sum >= -tol && !touched.contains(graphs.at(i))) {
            touched.append(graphs.at(i));
        }
    }
    r.support = touched;
    r.touching = touched.size();
    return r;
}
