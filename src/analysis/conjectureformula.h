#ifndef QVN_CONJECTUREFORMULA_H
#define QVN_CONJECTUREFORMULA_H

#include <QString>
#include <QStringList>
#include <QVector>

// How an inequality sum c_i x_i <= b reads: every number divided by the
// smallest coefficient magnitude above 0.001 (1000 when there is none),
// positive terms and a negative offset on the smaller side, so that the
// smallest non-negligible coefficient is written as 1.
class ConjectureFormula
{
public:
    // One term as written: its signed value and the text of its magnitude.
    struct Term {
        double value = 0.0;
        QString number;
        QString name;
    };

    static double scale(const QVector<double> &coefs);
    static QString text(const QVector<double> &coefs, double offset, const QStringList &names);
    // The terms (a zero value writes nothing) and the constant: sum <= constant.
    static QString layout(const QVector<Term> &terms, double constant, const QString &constantText);
    // Reads a formula back over the given variable names: sum coefs_i x_i <=
    // offset in the numbers as written. False when it is not one of ours.
    static bool parse(const QString &formula, const QStringList &names, QVector<double> &coefs, double &offset);
    // The console line of a stored conjecture.
    static QString consoleLine(const QString &formula, int touching, double sumErr, int engineId);
    static QString number(double x) { return QString::number(x, 'g', 6); }
    // A column name as relations write it: a plain word (letters, digits and
    // "_", not led by a digit) as it is, any other in double quotes, a quote
    // inside doubled, so that "-" or "a+b" cannot read as part of the sum.
    static QString quoted(const QString &name);
    static QStringList quoted(const QStringList &names);
};

#endif
