#ifndef QVN_TEST_GENERATORSEED_H
#define QVN_TEST_GENERATORSEED_H

#include <QString>
#include <QtGlobal>

// The seeds and sizes of the seeded generator tests: their fixed ones by
// default, so that a run is repeatable. QVN_TEST_SEED=s mixes s into every
// seed, for inputs nobody has tried; QVN_TEST_SCALE=k runs k times as many
// cases. Header only.
namespace GeneratorSeed {

inline quint64 seed(quint64 fixed)
{
    bool ok = false;
    const quint64 mixed = qEnvironmentVariable("QVN_TEST_SEED").toULongLong(&ok);
    return ok ? fixed ^ (mixed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) : fixed;
}

inline int cases(int fixed)
{
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("QVN_TEST_SCALE", &ok);
    return ok && scale > 1 ? fixed * scale : fixed;
}

} // namespace GeneratorSeed

#endif
