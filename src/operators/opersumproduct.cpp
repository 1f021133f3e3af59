/*
 * Selects products in the paired sum base: (1, 2) with (3, 4) gives 3 + 8 = 11.
 */
#include "operators/opersumproduct.h"

operSUMPRODUCT::operSUMPRODUCT(bool withDisplay)
    : PairedSum(Products)
{
    const QString latex = QStringLiteral("Sum of the products of matching terms of 2 vectors or matrices.");
    setupOperator(QStringLiteral("SUMPRODUCT"), latex, latex, withDisplay);
}

operSUMPRODUCT::~operSUMPRODUCT() = default;
