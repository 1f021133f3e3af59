/*
 * Builds problem texts as tab-separated records joined by SEP: first the invariants, then one Z
 * record per sense, then DESC.
 */
#include "problemtexts.h"

namespace {
QString record(const QString &keyword, const QString &args, const QString &extra = QString())
{
    // The keyword, an empty field, six zeros, then the arguments; extra adds a last field only
    // when it is not empty.
    QString r = keyword + QStringLiteral("\t\t0\t0\t0\t0\t0\t0\t") + args;
    if (!extra.isEmpty())
        r += QLatin1Char('\t') + extra;
    return r;
}

const QString NO_ARGS = QStringLiteral("NULL\tNULL\tNULL\tNULL");
const QString SEP = QStringLiteral("<NEW>");
const QString DESC = QStringLiteral("DESC\ttest\t");
} // namespace

QString ProblemTexts::single(const QString &invariant, const QString &sense)
{
    return record(invariant, NO_ARGS) + SEP + record(QStringLiteral("Z"), QStringLiteral("0\tNULL\tNULL\tNULL"), sense)
           + SEP + DESC;
}

QString ProblemTexts::two(const QString &first, const QString &firstSense, const QString &second,
                          const QString &secondSense)
{
    // The Z records start with 0 and 1, the places of the two invariant records, so both pairs
    // must keep the same order.
    return record(first, NO_ARGS) + SEP + record(second, NO_ARGS) + SEP
           + record(QStringLiteral("Z"), QStringLiteral("0\tNULL\tNULL\tNULL"), firstSense) + SEP
           + record(QStringLiteral("Z"), QStringLiteral("1\tNULL\tNULL\tNULL"), secondSense) + SEP + DESC;
}
