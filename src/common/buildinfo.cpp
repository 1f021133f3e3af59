#include "common/buildinfo.h"

// Generated from the project's version; only this file reads it, so a new
// version recompiles one file.
#include "common/versionnumbers.h"

QString qvnVersionText()
{
    return QStringLiteral(QVN_VERSION_TEXT);
}

QString qvnReleaseNumber()
{
    return qvnReleaseNumber(QVN_VERSION_MAJOR, QVN_VERSION_MINOR, QVN_VERSION_PATCH);
}

QString qvnReleaseNumber(int major, int minor, int patch)
{
    return QString::number(major + minor / 100.0 + patch / 10000.0, 'g', 6);
}

QString qvnBuildDate()
{
    return QStringLiteral(__DATE__);
}
