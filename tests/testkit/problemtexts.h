#ifndef QVN_TEST_PROBLEMTEXTS_H
#define QVN_TEST_PROBLEMTEXTS_H

#include <QString>

// Problem texts for search tests, built from invariant keywords.
namespace ProblemTexts {

// One objective on one invariant: sense "min", "max" or "maxmin".
QString single(const QString &invariant, const QString &sense);

// Two objectives on two invariants, each with its own sense.
QString two(const QString &first, const QString &firstSense, const QString &second, const QString &secondSense);

} // namespace ProblemTexts

#endif
