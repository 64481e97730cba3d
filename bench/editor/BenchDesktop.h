#pragma once
// Find as the person types against Find on 80 MB documents (EditorBench --desktop).

namespace kelvane::bench {

void measureFindAsYouType();

} // namespace kelvane::bench
