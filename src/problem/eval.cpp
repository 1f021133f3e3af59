#include "eval.h"

void Eval::copy(Eval *other)
{
    if (!other || other == this)
        return;
    values.clear();
    objectives.clear();
    // Own storage, never shared with the record: a search thread refills its
    // record in place once Qt's share count says another thread dropped the
    // copy, and that relaxed read does not order the other thread's reads of
    // the copy before the refill.
    for (const QVector<double> &v : qAsConst(other->objectives))
        objectives.append(QVector<double>(v.cbegin(), v.cend()));
    for (double v : qAsConst(other->values))
        values.append(v);
}

void Eval::clear()
{
    values.clear();
    objectives.clear();
}

QVector<double> &Eval::zEntry(int k, int rows)
{
    while (objectives.size() <= k)
        objectives.append(QVector<double>());
    QVector<double> &v = objectives[k];
    v.resize(rows);
    return v;
}

void Eval::endZ(int count)
{
    if (objectives.size() > count)
        objectives.erase(objectives.begin() + count, objectives.end());
}

bool Eval::violated() const
{
    for (int i = values.size() - 1; i >= 0; --i)
        if (values.at(i) > 1e-6)
            return true;
    return false;
}

QString Eval::display() const
{
    QString text;
    for (const QVector<double> &v : objectives) {
        text += QLatin1Char('<');
        for (double x : v) {
            text += QString::number(x, 'g', 6);
            text += QLatin1Char(' ');
        }
        text += QLatin1Char('>');
    }
    for (double x : values) {
        text += QLatin1Char('[');
        text += QString::number(x, 'g', 6);
        text += QLatin1Char(']');
    }
    return text;
}
