#include "Settings.h"

#include "IniFile.h"
#include "QtCodePage.h"
#include "Vornalenc.h"

#include <QCoreApplication>
#include <QDir>

#include <optional>

namespace kelvane {

QString settingsFilePath()
{
    // A relative XDG_CONFIG_HOME counts as unset; otherwise the file's place would change with the
    // current folder.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Kelvane/Kelvane.conf");
}

namespace {

// In bytes: 1 << 20 is 1048576, which the messages show as 1024 KiB through the shift by 10.
constexpr qint64 largestSettingsFile = qint64(1) << 20;

QString problem(const QString& why, const QString& consequence)
{
    // The three texts go into one arg() call, which fills all the places in a single pass; a
    // percent sign in the path or in `why` is thus not taken for a place to fill.
    return QCoreApplication::translate("Settings", "The settings file %1 %2; %3")
        .arg(settingsFilePath(), why, consequence);
}

// The value of `key` in the settings file. `text` is nullopt when the file or the key is absent
// (no `why`) or when either cannot serve (`why` says how).
struct SettingText {
    std::optional<QString> text;
    QString why;
};

SettingText readSettingText(const QString& key)
{
    // A few lines of settings; anything far larger (a log or a disk image put there by mistake)
    // is not read at all, so a wrong file cannot cost seconds and gigabytes.
    const IniRead file = readIniFile(settingsFilePath(), largestSettingsFile);
    if (!file.values)
        return {std::nullopt, file.why};
    const QVariant value = file.values->value(key);
    if (!value.isValid())
        return {};
    // An unquoted comma makes a list, @ByteArray(...) raw bytes: neither is a single text.
    if (value.typeId() != QMetaType::QString)
        return {std::nullopt,
                QCoreApplication::translate("Settings", "gives a %1 that is not a single text")
                    .arg(key.section(u'/', -1))};
    return {value.toString(), {}};
}

} // namespace

FallbackPassword readFallbackPassword()
{
    const std::string fallbackDefault(default_fallback_password);
    const auto withProblem = [&](const QString& why) {
        return FallbackPassword{
            fallbackDefault,
            problem(why, QCoreApplication::translate("Settings",
                                                     "the default fallback password is used."))};
    };
    const auto [text, why] = readSettingText(QStringLiteral("fallbackPassword"));
    // `why` is tested before `text`, since a fault also leaves `text` unset and would otherwise
    // pass for an absent key.
    if (!why.isEmpty())
        return withProblem(why);
    if (!text)
        return {fallbackDefault, {}};
    if (text->isEmpty())
        return withProblem(
            QCoreApplication::translate("Settings", "gives an empty fallbackPassword"));
    // The password is used as code-page bytes. A character that has none is refused and not
    // replaced by '?', which would quietly make a different password.
    std::optional<std::string> bytes = toBytes(*text);
    if (!bytes)
        return withProblem(QCoreApplication::translate(
            "Settings", "gives a fallbackPassword with a character the code "
                        "page cannot hold"));
    return {std::move(*bytes), {}};
}

KeyLayoutSetting readKeyLayout()
{
    const auto withProblem = [](const QString& why) {
        return KeyLayoutSetting{
            KeyLayout::Menus,
            problem(why, QCoreApplication::translate("Settings", "the menus' own keys are used."))};
    };
    const auto [text, why] = readSettingText(QStringLiteral("Keys/layout"));
    if (!why.isEmpty())
        return withProblem(why);
    if (!text)
        return {};
    // The comparison is exact, so "Standard" or an empty value ends in the problem below.
    if (*text == QStringLiteral("standard"))
        return {KeyLayout::Standard, {}};
    return withProblem(QCoreApplication::translate(
                           "Settings", "gives the layout \"%1\", which is not \"standard\"")
                           .arg(*text));
}

SessionSetting readSessionSetting()
{
    const auto withProblem = [](const QString& why) {
        return SessionSetting{
            false, problem(why, QCoreApplication::translate("Settings", "nothing is remembered."))};
    };
    const auto [text, why] = readSettingText(QStringLiteral("Session/remember"));
    if (!why.isEmpty())
        return withProblem(why);
    // An absent key and "false" give the same result, the default of SessionSetting. Other
    // spellings, such as "1" or "True", are reported as a problem.
    if (!text || *text == QStringLiteral("false"))
        return {};
    if (*text == QStringLiteral("true"))
        return {true, {}};
    return withProblem(QCoreApplication::translate(
                           "Settings", "gives remember=%1, which is neither true nor false")
                           .arg(*text));
}

} // namespace kelvane
