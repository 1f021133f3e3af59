#include "conjectureformula.h"

#include <cmath>

namespace {
void appendTerm(QString &side, const QString &term)
{
    if (!side.isEmpty())
        side += QLatin1Char('+');
    side += term;
}
} // namespace

double ConjectureFormula::scale(const QVector<double> &coefs)
{
    double s = 1000.0;
    for (double c : coefs) {
        const double a = std::fabs(c);
        if (a > 0.001 && a < s)
            s = a;
    }
    return s;
}

QString ConjectureFormula::text(const QVector<double> &coefs, double offset, const QStringList &names)
{
    const double s = scale(coefs);
    QString left;
    QString right;
    for (int i = 0; i < coefs.size(); ++i) {
        const double c = coefs.at(i);
        const QString name = i < names.size() ? names.at(i) : QString();
        if (c > 1e-6)
            appendTerm(left, number(c / s) + QLatin1Char(' ') + name);
        else if (c < -1e-6)
            appendTerm(right, number(-c / s) + QLatin1Char(' ') + name);
    }
    if (!left.isEmpty()) {
        if (offset > 1e-6)
            appendTerm(right, number(offset / s));
        if (offset < -1e-6)
            appendTerm(left, number(-offset / s));
        if (right.isEmpty())
            right = QStringLiteral("0");
        return left + QStringLiteral(" <= ") + right;
    }
    if (offset > 1e-6) {
        appendTerm(right, number(offset / s));
        left = QStringLiteral("0");
    } else if (offset < -1e-6) {
        left = number(-offset / s);
    } else {
        left = QStringLiteral("0");
    }
    return right + QStringLiteral(" >= ") + left;
}

QString ConjectureFormula::consoleLine(const QString &formula, int touching, double sumErr, int engineId)
{
    return formula + QStringLiteral(" [") + QString::number(touching) + QStringLiteral(" ; ") + number(sumErr)
        + QStringLiteral("] <") + QString::number(engineId) + QLatin1Char('>');
}
