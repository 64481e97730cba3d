/*
 * Converts a call described in Qt types for the shared process runner and its result back into Qt
 * types. The shorter runCli() only fills in a CliCall and hands it to the other. The file helpers
 * report failure through the returned value: false from writing, an empty array from reading.
 */
#include "CliRunner.h"

#include "EveryCode.h"
#include "ProcessRunner.h"

#include <QFile>

CliResult runCli(const CliCall& call)
{
    using namespace kelvane::test;
    ProcessCall process{cliPath(), {}, call.input.toStdString(), {}, {}, call.extraFd, {}};
    for (const QString& argument : call.arguments)
        process.arguments.push_back(argument.toStdString());
    process.environment["XDG_CONFIG_HOME"] = call.configHome.toStdString();
    if (!call.workingDirectory.isEmpty())
        process.workingDirectory = call.workingDirectory.toStdString();
    const ProcessResult r = runProcess(process);
    return {r.exitCode, QByteArray::fromStdString(r.out), QByteArray::fromStdString(r.err)};
}

CliResult runCli(const QStringList& arguments, const QByteArray& input, const QString& configHome)
{
    return runCli(CliCall{arguments, input, configHome, -1, {}});
}

QByteArray everyCode()
{
    return QByteArray::fromStdString(kelvane::test::every_code_text());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, and flush() brings out an error that buffering could
    // hide.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
