#include "operators/spectraloperator.h"

SpectralOperator::~SpectralOperator() = default;

QString SpectralOperator::formula()
{
    return prefixFormula(1);
}

bool SpectralOperator::decompose(const QString &prefix, const QString &success, bool withVectors,
                                 std::optional<Eig> &eig)
{
    const QString problem = symmetricArgumentProblem(prefix, QStringLiteral("symetric"), true);
    if (!problem.isEmpty()) {
        failWith(problem);
        return false;
    }
    saveTooltip(success);
    eig.emplace(argument1->value, argument1->nbRows, -1, withVectors);
    if (!eig->succeeded()) {
        failWith(prefix + QStringLiteral(" eigen-decomposition failed"));
        return false;
    }
    return true;
}
