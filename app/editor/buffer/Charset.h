#pragma once
// The character set a document's bytes are shown in. It changes the view and what typing
// inserts, never the bytes.

namespace kelvane {

enum class Charset {
    Windows1252, ///< every byte one character (the program's code page)
    Utf8,        ///< UTF-8; a byte that is not part of a valid sequence is a character of its own
};

} // namespace kelvane
