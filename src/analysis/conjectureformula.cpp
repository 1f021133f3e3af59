/*
 * Turns a linear inequality into one line of text and reads such text back into coefficients and
 * an offset. Writing divides by a common scale, turns numbers into text, then puts each term on
 * the side where its sign becomes positive. Reading splits at the comparison outside quotes, sums
 * each side separately and subtracts the two. Both directions use names exactly as given, so names
 * that need quotes must already be in quoted form in the lists passed in. No state is kept between
 * calls.
 */
#include "conjectureformula.h"

#include <cmath>

namespace {
void appendTerm(QString &side, const QString &term)
{
    if (!side.isEmpty())
        side += QLatin1Char('+');
    side += term;
}

bool plainWord(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar ch : name)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
            return false;
    return true;
}

// Where `what` starts in text outside double quotes, from `from`; -1 if nowhere.
int findOutsideQuotes(const QString &text, const QString &what, int from = 0)
{
    // The scan starts at 0 even when from is larger, because whether a position is quoted depends
    // on every quote before it. A doubled quote inside a name flips the flag twice and leaves it
    // unchanged.
    bool inside = false;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('"'))
            inside = !inside;
        else if (!inside && i >= from && text.midRef(i, what.size()) == what)
            return i;
    }
    return -1;
}

// One side of a formula: its terms by name and its constant, all added up.
bool parseSide(const QString &side, const QStringList &names, QVector<double> &coefs, double &constant)
{
    if (side == QLatin1String("0"))
        return true;
    int at = 0;
    while (at < side.size()) {
        // A number as QString::number writes it, exponent sign included.
        int end = at;
        while (end < side.size() && (side.at(end).isDigit() || side.at(end) == QLatin1Char('.')))
            ++end;
        if (end < side.size() && side.at(end) == QLatin1Char('e')) {
            // Skips the e and its sign together, so 1e-05 is taken whole.
            end += 2;
            while (end < side.size() && side.at(end).isDigit())
                ++end;
        }
        bool ok = false;
        const double value = side.mid(at, end - at).toDouble(&ok);
        // Signs are not accepted: for "-1 x" no digits are collected, and the empty string fails
        // to convert.
        if (!ok)
            return false;
        // Searching from the end of the number keeps the plus in "1e+06 x" from being taken as a
        // separator.
        int next = findOutsideQuotes(side, QStringLiteral("+"), end);
        if (next < 0)
            next = side.size();
        if (end < side.size() && side.at(end) == QLatin1Char(' ')) {
            const int k = names.indexOf(side.mid(end + 1, next - end - 1));
            if (k < 0)
                return false;
            // Adding, not assigning, lets a name that occurs twice on one side count twice.
            coefs[k] += value;
        } else if (end == next) {
            constant += value;
        } else {
            return false;
        }
        at = next + 1;
        // Without this test, at would equal the size, the loop would end and "1 x+" would be
        // accepted.
        if (next == side.size() - 1)
            return false; // a trailing "+"
    }
    return true;
}
} // namespace

double ConjectureFormula::scale(const QVector<double> &coefs)
{
    double s = 1000.0;
    for (double c : coefs) {
        const double a = std::fabs(c);
        // Tiny coefficients are passed over so that they cannot inflate the others; 0.5 and -0.25
        // give 0.25, and are then written as 2 and 1.
        if (a > 0.001 && a < s)
            s = a;
    }
    return s;
}

QString ConjectureFormula::text(const QVector<double> &coefs, double offset, const QStringList &names)
{
    const double s = scale(coefs);
    QVector<Term> terms;
    for (int i = 0; i < coefs.size(); ++i) {
        const double c = coefs.at(i);
        const QString name = i < names.size() ? names.at(i) : QString();
        // Coefficients between 1e-6 and 0.001 are still written, though they had no say in the
        // scale.
        if (std::fabs(c) > 1e-6)
            terms.append(Term {c / s, number(std::fabs(c) / s), name});
    }
    const bool written = std::fabs(offset) > 1e-6;
    // With 0.5 x - 0.25 y and offset 0.75, the scale is 0.25 and the result is "2 x <= 1 y+3".
    return layout(terms, written ? offset / s : 0.0, number(std::fabs(offset) / s));
}

// Only the signs of the values and the constant are used here; the digits come from the texts,
// which must hold magnitudes without a sign.
QString ConjectureFormula::layout(const QVector<Term> &terms, double constant, const QString &constantText)
{
    QString left;
    QString right;
    for (const Term &t : terms) {
        if (t.value > 0)
            appendTerm(left, t.number + QLatin1Char(' ') + t.name);
        else if (t.value < 0)
            appendTerm(right, t.number + QLatin1Char(' ') + t.name);
    }
    if (!left.isEmpty()) {
        if (constant > 0)
            appendTerm(right, constantText);
        if (constant < 0)
            appendTerm(left, constantText);
        if (right.isEmpty())
            right = QStringLiteral("0");
        return left + QStringLiteral(" <= ") + right;
    }
    // No term is positive, so the relation is turned round to avoid minus signs: -x <= -3 becomes
    // "1 x >= 3", and -x <= 5 becomes "1 x+5 >= 0".
    if (constant > 0) {
        appendTerm(right, constantText);
        left = QStringLiteral("0");
    } else if (constant < 0) {
        left = constantText;
    } else {
        left = QStringLiteral("0");
    }
    return right + QStringLiteral(" >= ") + left;
}

bool ConjectureFormula::parse(const QString &formula, const QStringList &names, QVector<double> &coefs, double &offset)
{
    bool smaller = true;
    int mid = findOutsideQuotes(formula, QStringLiteral(" <= "));
    if (mid < 0) {
        smaller = false;
        mid = findOutsideQuotes(formula, QStringLiteral(" >= "));
    }
    if (mid < 0)
        return false;
    QVector<double> low(names.size(), 0.0);
    QVector<double> high(names.size(), 0.0);
    double lowConstant = 0.0;
    double highConstant = 0.0;
    const QString first = formula.left(mid);
    // Both separators are four characters long, spaces included.
    const QString second = formula.mid(mid + 4);
    if (!parseSide(smaller ? first : second, names, low, lowConstant)
        || !parseSide(smaller ? second : first, names, high, highConstant))
        return false;
    // The outputs are assigned only once both sides have been read, so a failed parse leaves them
    // as they were.
    coefs = QVector<double>(names.size());
    for (int i = 0; i < names.size(); ++i)
        coefs[i] = low.at(i) - high.at(i);
    // Constants cross the other way from terms: "1 x >= 3" has 3 on the low side, giving
    // coefficient -1 and offset -3.
    offset = highConstant - lowConstant;
    return true;
}

QString ConjectureFormula::consoleLine(const QString &formula, int touching, double sumErr, int engineId)
{
    return formula + QStringLiteral(" [") + QString::number(touching) + QStringLiteral(" ; ") + number(sumErr)
        + QStringLiteral("] <") + QString::number(engineId) + QLatin1Char('>');
}

QString ConjectureFormula::quoted(const QString &name)
{
    if (plainWord(name))
        return name;
    // For example, a"b becomes "a""b", which keeps the quote count even for the scan in
    // findOutsideQuotes.
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Order is kept, so an index into the result still refers to the same column.
QStringList ConjectureFormula::quoted(const QStringList &names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString &name : names)
        out.append(quoted(name));
    return out;
}
