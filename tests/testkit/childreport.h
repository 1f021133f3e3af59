#ifndef QVN_TEST_CHILDREPORT_H
#define QVN_TEST_CHILDREPORT_H

#include <QByteArray>
#include <QMap>
#include <QString>

// What a child process of a test tells its parent on standard output: one
// "name=value" line a field, the value in base 64, so that any text passes.
namespace ChildReport {

QByteArray field(const char *name, const QString &value);
// The fields of a child's whole output; lines that are no field are skipped.
QMap<QByteArray, QString> fields(const QByteArray &out);

} // namespace ChildReport

#endif
