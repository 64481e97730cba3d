#pragma once
// The engine's English in the window's language. The engine words its failures and its key
// sizes once, in English, for every front end; the window matches a text against the engine's
// wordings and shows the installed translation of the one it is, with the parts it names (a
// position, a key size, a character) translated in turn. Without a translation, or for a text
// that is none of them, the text stays as the engine words it.

#include <QString>

#include <string_view>

namespace kelvane {

class EngineError;

/// `text`, one of the engine's wordings or any other, in the window's language.
QString engineWording(std::string_view text);
/// What the window says of `error`: its first line and its description, translated.
QString engineMessage(const EngineError& error);

} // namespace kelvane
