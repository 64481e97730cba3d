/*
 * Reads single settings out of an INI file and writes one of them back. The four readers share one
 * path: the file is checked and opened, the key is fetched as a single text, and each reader then
 * judges the value, falling back to its default with a message when it cannot serve. Nothing is
 * cached, so each call looks at the file as it is then. The zoom writer goes round QSettings and
 * edits the raw bytes, then hands the whole content to FileSaver.
 */
#include "Settings.h"

#include "FileSaver.h"
#include "QtCodePage.h"
#include "Vornalenc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <memory>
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
    // An empty result, with neither settings nor `why`, is how the callers know an absent file
    // from a faulty one.
    if (!info.exists())
        return {};
    if (!info.isFile() || !info.isReadable())
        return {nullptr, QCoreApplication::translate("Settings", "cannot be read")};
    // A few lines of settings; anything far larger (a log or a disk image put there by
    // mistake) is not read at all, so a wrong file cannot cost seconds and gigabytes.
    const QString tooLarge = QCoreApplication::translate(
                                 "Settings", "is larger than %1 KiB, so it is not a settings file")
                                 .arg(largestSettingsFile >> 10);
    if (info.size() > largestSettingsFile)
        return {nullptr, tooLarge};
    // QSettings stops a value at a NUL byte without a word, which would cut the password short.
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return {
            nullptr,
            QCoreApplication::translate("Settings", "cannot be read: %1").arg(raw.errorString())};
    // Asking for one byte beyond the limit is what shows an oversized file: a read of exactly the
    // limit could not tell a file that fits from one that goes on.
    const QByteArray bytes = raw.read(largestSettingsFile + 1);
    if (bytes.size() > largestSettingsFile) // it grew since
        return {nullptr, tooLarge};
    if (bytes.contains('\0'))
        return {nullptr, QCoreApplication::translate("Settings", "is not a text file")};
    raw.close();
    // QSettings opens the path by itself, so the checks above serve only to decide whether it gets
    // to parse the file.
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return {nullptr, QCoreApplication::translate("Settings", "is not a valid settings file")};
    return {std::move(settings), {}};
}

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
    const SettingsFile file = openSettingsFile();
    if (!file.settings)
        return {std::nullopt, file.why};
    // A key without a slash, such as fallbackPassword, is looked up in [General]; "Editor/zoom"
    // means zoom in [Editor].
    const QVariant value = file.settings->value(key);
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

EditorZoomSetting readEditorZoom()
{
    const auto withProblem = [](const QString& why) {
        return EditorZoomSetting{
            0, problem(why, QCoreApplication::translate("Settings",
                                                        "the editor's font is not zoomed."))};
    };
    const auto [text, why] = readSettingText(QStringLiteral("Editor/zoom"));
    if (!why.isEmpty())
        return withProblem(why);
    if (!text)
        return {};
    bool ok = false;
    const int zoom = text->toInt(&ok);
    // Both ends of the range are allowed: -6 and 30 pass, while 31 and "2.5" are refused. `ok` is
    // needed because toInt() gives 0 on failure, which is itself a zoom in range.
    if (!ok || zoom < EditorZoomSetting::minZoom || zoom > EditorZoomSetting::maxZoom)
        return withProblem(QCoreApplication::translate(
                               "Settings", "gives the zoom \"%1\", which is not a whole number "
                                           "from %2 to %3")
                               .arg(*text)
                               .arg(EditorZoomSetting::minZoom)
                               .arg(EditorZoomSetting::maxZoom));
    return {zoom, {}};
}

// Works on the bytes of the file because QSettings would write the whole file anew in its own
// form, losing comments and layout. `zoom` is written as given, so the caller keeps it between
// minZoom and maxZoom; readEditorZoom() refuses anything else.
QString writeEditorZoom(int zoom)
{
    const QString path = settingsFilePath();
    QByteArray content;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return QCoreApplication::translate("Settings",
                                               "The settings file %1 cannot be read: %2")
                .arg(path, in.errorString());
        // The readers take no file over this size for a settings file: neither does the write.
        content = in.read(largestSettingsFile + 1);
        in.close();
        if (content.size() > largestSettingsFile)
            return QCoreApplication::translate(
                       "Settings", "The settings file %1 is larger than %2 KiB, so it is not a "
                                   "settings file; the zoom is not kept.")
                .arg(path)
                .arg(largestSettingsFile >> 10);
        if (content.contains('\0'))
            return QCoreApplication::translate(
                       "Settings", "The settings file %1 is not a text file; the zoom is not "
                                   "kept.")
                .arg(path);
    }
    const QByteArray setting = "zoom=" + QByteArray::number(zoom);
    // Lines keep their own endings: a CR before the LF stays where it was.
    QList<QByteArray> lines = content.split('\n');
    qsizetype group = -1;
    qsizetype key = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming drops the CR and any indentation for the comparison only; the stored line keeps
        // them.
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            // The next header ends the search, so a zoom key in a later group is never mistaken
            // for this one.
            if (group >= 0)
                break;
            if (line == "[Editor]")
                group = i;
        } else if (group >= 0) {
            const qsizetype equals = line.indexOf('=');
            // Spaces around the name are allowed, so "zoom = 3" matches, while ";zoom=3" does not
            // and stays as a comment.
            if (equals > 0 && line.left(equals).trimmed() == "zoom") {
                key = i;
                break;
            }
        }
    }
    auto ending = [&lines](qsizetype i) { return lines[i].endsWith('\r') ? "\r" : ""; };
    if (key >= 0) {
        // The whole line is replaced: with a zoom of 4, "zoom = 3\r" becomes "zoom=4\r".
        lines[key] = setting + ending(key);
        content = lines.join('\n');
    } else if (group >= 0) {
        // The new line goes directly below the header and takes over its ending, so it is sure to
        // be inside the group.
        lines.insert(group + 1, setting + ending(group));
        content = lines.join('\n');
    } else {
        // An unfinished last line is closed first, or the header would be glued to it. The second
        // LF leaves a blank line: "a=1" becomes "a=1", an empty line, "[Editor]" and the zoom.
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
        if (!content.isEmpty())
            content += '\n';
        content += "[Editor]\n" + setting + '\n';
    }
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QCoreApplication::translate("Settings",
                                           "The folder of the settings file %1 cannot be made.")
            .arg(path);
    // Saved as documents are, so the file keeps its group, attributes and links.
    FileSaver out;
    // The steps run in this order and the first failure skips the rest; its errno is then read
    // from `out` for the message.
    if (!out.open(QFile::encodeName(path).toStdString()) ||
        !out.write({content.constData(), std::size_t(content.size())}) || !out.commit())
        return QCoreApplication::translate("Settings", "The settings file %1 cannot be written: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(out.error())));
    return {};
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
