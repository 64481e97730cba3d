#pragma once
// UTF-8 documents beside Windows-1252 ones of the same shape: open, Ctrl+End, a keystroke in
// the middle, Find of a word near the end and the memory per byte (EditorBench --charsets).

namespace kelvane::bench {

void measureCharsets();

} // namespace kelvane::bench
