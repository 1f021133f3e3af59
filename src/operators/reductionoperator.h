#ifndef QVN_REDUCTIONOPERATOR_H
#define QVN_REDUCTIONOPERATOR_H

#include "operators/catalogueoperator.h"

// Base of the operators that reduce, select, rearrange or rebuild the values
// of their arguments: an arity fixed by the constructor (slots above it are
// refused), a formula that names the arguments present, and the checks and
// result steps that these items share. Arguments' values are read without their locks: the
// board computes them first, on the same thread.
class ReductionOperator : public CatalogueOperator
{
public:
    ~ReductionOperator() override;

    bool setLink1(Link *l) override { return takenSlots >= 1 && Operator::setLink1(l); }
    bool setLink2(Link *l) override { return takenSlots >= 2 && Operator::setLink2(l); }
    bool setLink3(Link *l) override { return takenSlots >= 3 && Operator::setLink3(l); }
    bool setLink4(Link *l) override { return takenSlots >= 4 && Operator::setLink4(l); }
    bool setArg1(Calculus *c) override { return takenSlots >= 1 && Operator::setArg1(c); }
    bool setArg2(Calculus *c) override { return takenSlots >= 2 && Operator::setArg2(c); }
    bool setArg3(Calculus *c) override { return takenSlots >= 3 && Operator::setArg3(c); }
    bool setArg4(Calculus *c) override { return takenSlots >= 4 && Operator::setArg4(c); }

    // The keyword and the formulas of the arguments present, comma-separated
    // ("SUMGE(f1)" without the optional second); "MISSING ARGUMENT" while a
    // required argument is absent.
    QString formula() override;

protected:
    // Takes slots 1..slotCount, of which 1..requiredCount are needed.
    ReductionOperator(int slotCount, int requiredCount);

    // Fails with the message unless every required argument is set.
    bool argumentsPresent(const QString &missing = QStringLiteral("Missing arguments"));
    // The same, then fails with "Argument error" when argument 1 has no terms.
    bool argumentReady(const QString &missing = QStringLiteral("Missing arguments"));
    // Calls f on every term of c's value, row by row.
    template <class F>
    static void forEachTerm(const Calculus *c, F f)
    {
        const QVector<QVector<double> > &a = c->value;
        for (int i = 0; i < c->nbRows; ++i) {
            const double *row = a[i].constData();
            for (int j = 0; j < c->nbCols; ++j)
                f(row[j]);
        }
    }

private:
    int takenSlots;
    int requiredSlots;
};

#endif
