#pragma once
// Find as the person types against Find, and scrolling with and without line numbers, on
// 80 MB documents (EditorBench --desktop).

namespace kelvane::bench {

void measureFindAsYouType();
void measureLineNumbers();

} // namespace kelvane::bench
