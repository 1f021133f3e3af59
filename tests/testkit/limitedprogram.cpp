/*
 * Starts programs under another user and a resource limit, and runs an X server for them to draw
 * on. prepare() has to run before start(), since it hands over the sandbox's folders and fills in
 * the environment the child gets; the user and limit fields are read again in the child, just
 * before it becomes the program.
 */
#include "limitedprogram.h"

#include "shellsandbox.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <grp.h>
#include <unistd.h>

bool LimitedProgram::prepare(ShellSandbox &sandbox, const QString &platform, const QString &display, int waitMs)
{
    const QString runtime = sandbox.cwd.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // Runs after the runtime folder is made, so that the recursive change of owner takes it in
    // with the rest of cwd.
    QProcess chown;
    chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(user), sandbox.store.path(),
                                          sandbox.data.path(), sandbox.cwd.path()});
    if (!chown.waitForFinished(waitMs) || chown.exitStatus() != QProcess::NormalExit || chown.exitCode() != 0)
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.store.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox.data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("HOME"), sandbox.cwd.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DISPLAY"), display);
    setProcessEnvironment(environment);
    setWorkingDirectory(sandbox.cwd.path());
    return true;
}

void LimitedProgram::setupChildProcess()
{
    // Both limits start out as `limit`; with softOnly, getrlimit overwrites the pair with the
    // present values and only the soft one is replaced.
    rlimit value{limit, limit};
    if (softOnly && getrlimit(resource, &value) == 0)
        value.rlim_cur = limit;
    // The order matters: groups and group id change while the process is still root, because after
    // setuid it may no longer do so. A failed step ends the child at once with code 120.
    if (setrlimit(resource, &value) != 0 || setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)
        _exit(120);
}

OwnDisplay::OwnDisplay(int wait)
    : waitMs(wait)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return;
    server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24")});
    // The server writes its display number and a line end to descriptor 1, so "99\n" becomes the
    // name ":99".
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(waitMs))
        number += server.readAllStandardOutput();
    bool read = false;
    const int screen = number.trimmed().toInt(&read);
    if (read)
        name = QLatin1Char(':') + QString::number(screen);
}

OwnDisplay::~OwnDisplay()
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(waitMs);
    }
}
