#include "Settings.h"

#include "QtCodePage.h"
#include "Vornalenc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace kelvane {

QString settingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Kelvane/Kelvane.conf");
}

namespace {

// The settings file opened for reading. `settings` is null when the file is absent (no `why`)
// or cannot serve (`why` says how).
struct SettingsFile {
    std::unique_ptr<QSettings> settings;
    QString why;
};

SettingsFile openSettingsFile()
{
    const QString path = settingsFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile() || !info.isReadable())
        return {nullptr, QStringLiteral("cannot be read")};
    // QSettings stops a value at a NUL byte without a word, which would cut the password short.
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("cannot be read: %1").arg(raw.errorString())};
    if (raw.readAll().contains('\0'))
        return {nullptr, QStringLiteral("is not a text file")};
    raw.close();
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return {nullptr, QStringLiteral("is not a valid settings file")};
    return {std::move(settings), {}};
}

QString problem(const QString& why, const QString& consequence)
{
    return QStringLiteral("The settings file %1 %2; %3").arg(settingsFilePath(), why, consequence);
}

// The value of `key` as one text; nullopt when absent. A list or raw bytes give `why`.
std::optional<QString> textValue(const QSettings& settings, const QString& key, QString& why)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return std::nullopt;
    // An unquoted comma makes a list, @ByteArray(...) raw bytes: neither is a single text.
    if (value.typeId() != QMetaType::QString) {
        why = QStringLiteral("gives a %1 that is not a single text").arg(key.section(u'/', -1));
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

FallbackPassword readFallbackPassword()
{
    const std::string fallbackDefault(default_fallback_password);
    const auto withProblem = [&](const QString& why) {
        return FallbackPassword{
            fallbackDefault,
            problem(why, QStringLiteral("the default fallback password is used."))};
    };
    const SettingsFile file = openSettingsFile();
    if (!file.why.isEmpty())
        return withProblem(file.why);
    if (!file.settings)
        return {fallbackDefault, {}};
    QString why;
    const std::optional<QString> text =
        textValue(*file.settings, QStringLiteral("fallbackPassword"), why);
    if (!why.isEmpty())
        return withProblem(why);
    if (!text)
        return {fallbackDefault, {}};
    if (text->isEmpty())
        return withProblem(QStringLiteral("gives an empty fallbackPassword"));
    std::optional<std::string> bytes = toBytes(*text);
    if (!bytes)
        return withProblem(QStringLiteral("gives a fallbackPassword with a character the code "
                                          "page cannot hold"));
    return {std::move(*bytes), {}};
}

KeyLayoutSetting readKeyLayout()
{
    const auto withProblem = [](const QString& why) {
        return KeyLayoutSetting{KeyLayout::Menus,
                                problem(why, QStringLiteral("the menus' own keys are used."))};
    };
    const SettingsFile file = openSettingsFile();
    if (!file.why.isEmpty())
        return withProblem(file.why);
    if (!file.settings)
        return {};
    QString why;
    const std::optional<QString> text =
        textValue(*file.settings, QStringLiteral("Keys/layout"), why);
    if (!why.isEmpty())
        return withProblem(why);
    if (!text)
        return {};
    if (*text == QStringLiteral("standard"))
        return {KeyLayout::Standard, {}};
    return withProblem(
        QStringLiteral("gives the layout \"%1\", which is not \"standard\"").arg(*text));
}

SessionSetting readSessionSetting()
{
    const auto withProblem = [](const QString& why) {
        return SessionSetting{false, problem(why, QStringLiteral("nothing is remembered."))};
    };
    const SettingsFile file = openSettingsFile();
    if (!file.why.isEmpty())
        return withProblem(file.why);
    if (!file.settings)
        return {};
    QString why;
    const std::optional<QString> text =
        textValue(*file.settings, QStringLiteral("Session/remember"), why);
    if (!why.isEmpty())
        return withProblem(why);
    if (!text || *text == QStringLiteral("false"))
        return {};
    if (*text == QStringLiteral("true"))
        return {true, {}};
    return withProblem(
        QStringLiteral("gives remember=%1, which is neither true nor false").arg(*text));
}

} // namespace kelvane
