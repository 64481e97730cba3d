#include "Settings.h"

#include "QtCodePage.h"
#include "Vornalenc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kelvane {

QString settingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Kelvane/Kelvane.conf");
}

FallbackPassword readFallbackPassword()
{
    const std::string fallbackDefault(default_fallback_password);
    const QString path = settingsFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        return {fallbackDefault, {}};

    const auto withProblem = [&](const QString& why) {
        return FallbackPassword{fallbackDefault,
                                QStringLiteral("The settings file %1 %2; the default fallback "
                                               "password is used.")
                                    .arg(path, why)};
    };
    if (!info.isFile() || !info.isReadable())
        return withProblem(QStringLiteral("cannot be read"));

    // QSettings stops a value at a NUL byte without a word, which would cut the password short.
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return withProblem(QStringLiteral("cannot be read: %1").arg(raw.errorString()));
    if (raw.readAll().contains('\0'))
        return withProblem(QStringLiteral("is not a text file"));
    raw.close();

    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return withProblem(QStringLiteral("is not a valid settings file"));
    const QVariant value = settings.value(QStringLiteral("fallbackPassword"));
    if (!value.isValid())
        return {fallbackDefault, {}};
    // An unquoted comma makes a list, @ByteArray(...) raw bytes: neither is a password.
    if (value.typeId() != QMetaType::QString)
        return withProblem(QStringLiteral("gives a fallbackPassword that is not a single text"));
    const QString text = value.toString();
    if (text.isEmpty())
        return withProblem(QStringLiteral("gives an empty fallbackPassword"));
    std::optional<std::string> bytes = toBytes(text);
    if (!bytes)
        return withProblem(QStringLiteral("gives a fallbackPassword with a character the code "
                                          "page cannot hold"));
    return {std::move(*bytes), {}};
}

} // namespace kelvane
