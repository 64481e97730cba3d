#include "CliRunner.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

CliResult runCli(const CliCall& call)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), call.configHome);
    process.setProcessEnvironment(env);
    if (!call.workingDirectory.isEmpty())
        process.setWorkingDirectory(call.workingDirectory);
    const int extraFd = call.extraFd;
    process.setChildProcessModifier([extraFd] {
        ::setsid();
        if (extraFd >= 0)
            ::dup2(extraFd, 3);
    });
    process.start(QStringLiteral(KELVANE_CLI_PATH), call.arguments);
    CliResult result;
    if (!process.waitForStarted(30000))
        return result;
    // waitForFinished() keeps feeding standard input and draining both outputs, so a large
    // input cannot dead-lock against a full output pipe.
    process.write(call.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        process.kill();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

CliResult runCli(const QStringList& arguments, const QByteArray& input, const QString& configHome)
{
    return runCli(CliCall{arguments, input, configHome, -1, {}});
}

QByteArray everyCode()
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    bytes.append("a\rb\nc\n\rd\r\ne\r");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
