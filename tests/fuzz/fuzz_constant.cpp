// Constant records: the values a constant loads, and the record text the
// problem reader parses. A refused record changes nothing; an accepted one
// saves the exact doubles and reads them back bit for bit.
#include "fuzzkit.h"

#include "items/buildcalculus.h"
#include "items/constantdisplay.h"
#include "items/invconstant.h"
#include "problem/problem.h"

#include <QLocale>

#include <cstring>
#include <memory>

using namespace FuzzKit;

namespace {

// Everything but the size and values of a constant's save record: keyword,
// given name, flags, position and empty argument slots.
QString recordHead()
{
    std::unique_ptr<invConstant> c(BuildCalculus::makeConstant(false));
    QStringList f = c->getCaractToSave().trimmed().split(QLatin1Char('\t'));
    return QStringList(f.mid(0, 12)).join(QLatin1Char('\t'));
}

QString oneConstantProblem(const QString &tail)
{
    return recordHead() + QLatin1Char('\t') + tail + QStringLiteral("<NEW>DESC\tt\td");
}

// Reads the problem text; refused: nothing changed; accepted: saved text reads
// back to itself.
void readProblem(const QString &text, const QByteArray &input)
{
    Graph g(QStringLiteral("fuzz"), false);
    Problem p(&g, QStringLiteral("fuzz"), false);
    const QString before = p.saveString();
    if (!p.openString(text)) {
        if (p.saveString() != before)
            fail("refused constant record changed the problem", input);
        return;
    }
    checkProblemRoundTrip(p, "constant record round trip changed the text",
                          "constant record round trip changed the text", input);
}

// Bytes as a size and raw doubles (NaN and infinities included).
void loadValues(const uint8_t *data, size_t size, const QByteArray &input)
{
    if (size < 3)
        return;
    const int rows = data[0] % (QVN_MAX_NODES + 2);
    const int cols = data[1] % (QVN_MAX_NODES + 2);
    QVector<double> values;
    for (size_t at = 3; at + sizeof(double) <= size && values.size() < int(data[2]) * 8; at += sizeof(double)) {
        double v;
        std::memcpy(&v, data + at, sizeof v);
        values.append(v);
    }
    std::unique_ptr<invConstant> c(BuildCalculus::makeConstant(false));
    const QString before = c->specificInformationToSave();
    c->loadData(rows, cols, values);
    const QString after = c->specificInformationToSave();
    if (!ConstantDisplay::acceptsRecord(rows, cols, values.size())) {
        if (after != before)
            fail("refused constant values changed the constant", input);
        return;
    }
    QString expected = QStringLiteral("\t%1\t%2").arg(rows).arg(cols);
    for (int k = 0; k < rows * cols; ++k)
        expected += QLatin1Char('\t') + QString::number(values[k], 'g', QLocale::FloatingPointShortest);
    if (after != expected)
        fail("constant did not keep exactly rows x cols values", input);
    readProblem(oneConstantProblem(after.mid(1)), input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    loadValues(data, size, input);
    readProblem(oneConstantProblem(latin1(data, size)), input);
    return 0;
}
