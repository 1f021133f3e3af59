#ifndef QVN_POWEROFTWO_H
#define QVN_POWEROFTWO_H

#include <QtGlobal>

#include <cmath>
#include <cstring>

// x 2^k, as std::ldexp gives it, by one product where 2^k is a normal
// double (a library call for each entry cost more than the work around it):
// both round the exact x 2^k once, so they agree bit for bit.
inline double timesPowerOfTwo(double x, int k)
{
    if (k < -1022 || k > 1023)
        return std::ldexp(x, k);
    const quint64 bits = quint64(k + 1023) << 52;
    double p;
    std::memcpy(&p, &bits, sizeof p);
    return x * p;
}

// The exponent std::frexp gives x (x = f 2^e, 1/2 <= |f| < 1), from its
// bits where x is a normal double: without the library call.
inline int binaryExponent(double x)
{
    quint64 bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = int((bits >> 52) & 0x7ff);
    if (biased != 0 && biased != 0x7ff)
        return biased - 1022;
    int e = 0;
    std::frexp(x, &e);
    return e;
}

#endif
