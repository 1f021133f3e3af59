#ifndef QVN_TEST_OPERATORKIT_H
#define QVN_TEST_OPERATORKIT_H

#include "itemkit.h"

#include "items/invariant.h"

#include <QString>
#include <QStringList>

#include <vector>

// Helpers for testing operators on argument values written as text:
// "1,2;3,4" is the 2 x 2 value with rows (1, 2) and (3, 4), "" the empty
// value; "|n|1" after it gives its size labels (else "NA", "NA"). Terms read
// as numbers, "nan", "inf" and "-inf".
namespace OperatorKit {

struct Value {
    int rows = 0;
    int cols = 0;
    ItemKit::Matrix terms;
    QString sRows = QStringLiteral("NA");
    QString sCols = QStringLiteral("NA");
};

Value parse(const QString &text);

// An argument whose value is the one given, whatever the graph.
class FixedValue : public Invariant
{
public:
    explicit FixedValue(const Value &v);
    ~FixedValue() override;
    Value fixed;

protected:
    void recompute() override;
};

// Computes op with the arguments given slot by slot ("-" leaves a slot
// empty) on the named graph, and unlinks them again.
ItemKit::Outcome run(Calculus &op, const QStringList &args, const QString &graphName = QStringLiteral("P4"));

// The same for a new item of the keyword, made on the board and off it; the
// two outcomes must agree (else a QTest failure is recorded and the bare
// outcome returned).
ItemKit::Outcome runBoth(const QString &keyword, const QStringList &args,
                         const QString &graphName = QStringLiteral("P4"));

// Empty when out is the value given as text (with its labels when the text
// names them) within tol; else a description.
QString compareValue(const ItemKit::Outcome &out, const QString &expected, double tol = 1e-12);

// The expected text "!message" is an error with the full error protocol,
// "!message|r|c" one that leaves the labels r, c; any other text is a value.
// Empty when out matches.
QString check(const ItemKit::Outcome &out, const QString &expected, double tol = 1e-12);

// runBoth on arguments written slot by slot and separated by " & ", then
// check; a success must also leave the keyword as the message.
QString checkKeyword(const QString &keyword, const QString &args, const QString &expected, double tol = 1e-12,
                     const QString &graphName = QStringLiteral("P4"));

// Whether every entry is an integer of at most 2^53 in size: a matrix whose
// DETERMINANT and INERTIA are exact.
bool allIntegers(const ItemKit::Matrix &m);

// The blocks on the diagonal, in order; then row p[i] of that becomes row i,
// times signs[i] when signs are given (and the columns alike): the same
// spectrum, exactly.
ItemKit::Matrix directSum(const std::vector<ItemKit::Matrix> &blocks, const std::vector<int> &p,
                          const std::vector<int> &signs = std::vector<int>());

} // namespace OperatorKit

#endif
