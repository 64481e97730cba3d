#pragma once
// Finding bytes in the document: Qt-free, fast on a text of any size.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvane {

/// A byte for each byte, under which two bytes match; the identity makes a case-sensitive search.
using FoldTable = std::array<unsigned char, 256>;
FoldTable identityFold();

/// The first match of `needle` in `haystack` starting at or after `from`, or nullopt.
std::optional<std::size_t> findForward(std::string_view haystack, std::string_view needle,
                                       std::size_t from, const FoldTable& fold);
/// The last match of `needle` that ends at or before `to`, or nullopt.
std::optional<std::size_t> findBackward(std::string_view haystack, std::string_view needle,
                                        std::size_t to, const FoldTable& fold);

} // namespace kelvane
