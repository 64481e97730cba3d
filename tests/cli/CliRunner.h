#pragma once
// kelvane-cli in Qt's types for the Qt tests, run through the shared runner of tests/support:
// arguments, standard input, environment. The child has no controlling terminal, so the tool can
// never stop to ask for a password.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct CliCall {
    QStringList arguments;
    QByteArray input;
    /// XDG_CONFIG_HOME of the child; always set, so the user's own settings never count.
    QString configHome;
    /// When >= 0, the child gets this descriptor of the test as its descriptor 3.
    int extraFd = -1;
    QString workingDirectory;
};

CliResult runCli(const CliCall& call);

/// Shorthand for a call with arguments and input only, the settings under `configHome`.
CliResult runCli(const QStringList& arguments, const QByteArray& input, const QString& configHome);

/// The shared every-code text (tests/support/EveryCode.h) as bytes.
QByteArray everyCode();

/// Writes `bytes` to `path`; fails the calling test (by returning false) when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
