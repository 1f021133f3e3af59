#ifndef QVN_CATALOGUEOPERATOR_H
#define QVN_CATALOGUEOPERATOR_H

#include "items/operator.h"

#include <QString>
#include <QVector>

// What the catalogue's operators share: their construction, formula forms,
// argument tests, the term-wise broadcast of two values and the checks of a
// square symmetric argument. Slot refusals come from SlotOperator.
class CatalogueOperator : public Operator
{
public:
    ~CatalogueOperator() override;

protected:
    // Name, both documentation texts, on-board flag and, on the board, the
    // dialog and board settings (operators take no report profile).
    void setupOperator(const QString &keyword, const QString &latex, const QString &text, bool withDisplay);

    // keyword(f1,...) over the needed slots 1 to needed, then the linked ones
    // up to slot listed; "MISSING ARGUMENT" when a needed one is absent.
    QString prefixFormula(int needed, int listed = 0);
    // f1 keyword f2, bracketed or not; "MISSING ARGUMENT" without slot 1 or 2.
    QString infixFormula(bool bracketed);

    static bool isEmpty(const Calculus *c) { return c->nbRows == 0 || c->nbCols == 0; }
    static bool isNumber(const Calculus *c) { return c->nbRows == 1 && c->nbCols == 1; }
    static bool sameShape(const Calculus *a, const Calculus *b)
    {
        return a->nbRows == b->nbRows && a->nbCols == b->nbCols;
    }
    // Read-only view of an argument's value: no detach check per access.
    static const QVector<QVector<double> > &terms(const Calculus *c) { return c->value; }

    // The error protocol without touching the size labels (the items whose
    // labels survive a failure).
    void failKeepingLabels(const QString &message);
    // The start of the measures whose labels survive failures: with a problem,
    // the error protocol keeping the labels (false); else the keyword as the
    // message and the value the number 0 (true).
    bool startNumberKeepingLabels(const QString &problem);
    // Size and labels of c.
    void takeShapeOf(const Calculus *c);
    // Counts and labels of the result.
    void setShape(int rows, int cols, const QString &rowLabel, const QString &colLabel);
    // Success: setShape, and the keyword saved as tool tip.
    void setResult(int rows, int cols, const QString &rowLabel, const QString &colLabel);
    void setNumber(double x);

    // The position 1..count that a user's number names (truncated toward
    // zero), or 0 when it names none: tested on the double, so NaN,
    // infinities and huge values never reach the conversion.
    static int position(double x, int count);
    // Arguments 1 to needed: missingMessage when one is absent, else
    // "Argument error" when one is empty, else an empty text.
    QString argumentsProblem(int needed, const QString &missingMessage = QStringLiteral("Missing arguments")) const;
    // The same, running the error protocol; true when all may be read.
    bool argumentsReady(int needed, const QString &missingMessage = QStringLiteral("Missing arguments"));

    // Term-wise a op b with the scalar broadcast; true on success, else the
    // error protocol has run.
    enum class Termwise { Subtract, Multiply, Divide, DivideTerms };
    bool broadcast(Termwise op);

    // Argument 1 tested as a square symmetric matrix of order 2 to 32 (with
    // finite entries when finiteOnly), under the item's message prefix ("EIG",
    // "CHOLESKY"): each pair of entries within 1e-6 of the largest finite
    // entry, so that the scale decides nothing. Empty when it passes; else
    // the message for the error protocol. Every item that decomposes or
    // factors such a matrix reads the symmetric matrix of its lower triangle.
    QString symmetricArgumentProblem(const QString &prefix, const QString &symmetricWord, bool finiteOnly) const;
    // The same, running the error protocol; true when argument 1 passes.
    bool symmetricArgumentReady(const QString &prefix, const QString &symmetricWord, bool finiteOnly);

    // Writes f(term) for every term of argument 1 (already tested) with its
    // size and labels, after saving the keyword as the message.
    template <class F>
    void mapTerms(F f)
    {
        saveTooltip(name);
        takeShapeOf(argument1);
        const QVector<QVector<double> > &in = terms(argument1);
        for (int i = 0; i < nbRows; ++i) {
            const double *src = in[i].constData();
            double *dst = value[i].data();
            for (int j = 0; j < nbCols; ++j)
                dst[j] = f(src[j]);
        }
    }
};

#endif
