#ifndef QVN_BENCH_WIDERELATION_H
#define QVN_BENCH_WIDERELATION_H

#include "analysis/conjecture.h"

#include <QString>
#include <QStringList>

#include <random>

// A relation as a search with squares and products over ORDER, SIZE, DEGMAX
// and ENERGY writes them: up to 14 terms, wider than the report's page; the
// i-th ends in i.
inline Conjecture wideRelation(std::mt19937 &gen, int i)
{
    static const QStringList names {"ORDER",          "SIZE",           "DEGMAX",         "ENERGY",
                                    "ORDER^2",        "SIZE^2",         "DEGMAX^2",       "ENERGY^2",
                                    "[ORDER*SIZE]",   "[ORDER*DEGMAX]", "[SIZE*DEGMAX]",  "[ORDER*ENERGY]",
                                    "[SIZE*ENERGY]",  "[DEGMAX*ENERGY]"};
    std::uniform_real_distribution<double> u(0.001, 40.0);
    QString left, right;
    for (const QString &name : names) {
        if (gen() % 4 == 0)
            continue;
        QString &side = gen() % 2 ? left : right;
        if (!side.isEmpty())
            side += QLatin1Char('+');
        side += QString::number(u(gen), 'g', 6) + QLatin1Char(' ') + name;
    }
    right += (right.isEmpty() ? QString() : QStringLiteral("+")) + QString::number(i);
    const QString formula = (left.isEmpty() ? QStringLiteral("0") : left) + QStringLiteral(" <= ") + right;
    return Conjecture(formula, {1.0, 2.0}, 0.0, 3, 0.5, {0, 1, 2});
}

#endif
