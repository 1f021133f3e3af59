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
    static double scale(const QVector<double> &coefs);
    static QString text(const QVector<double> &coefs, double offset, const QStringList &names);
    // The console line of a stored conjecture.
    static QString consoleLine(const QString &formula, int touching, double sumErr, int engineId);
    static QString number(double x) { return QString::number(x, 'g', 6); }
};

#endif
