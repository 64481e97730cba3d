#pragma once
// Finding text in the document: Qt-free, fast on a text of any size. A pattern knows, for each
// of its characters, the byte strings that match it: the character's own bytes, or ignoring
// case, the bytes of every character that folds as it does (Unicode's simple case folding), so
// that in UTF-8 a match can be longer or shorter than the text searched for. Hand-written:
// std::boyer_moore_horspool_searcher compares element by element, so it cannot take matches of
// another length than the needle.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class SearchPattern {
public:
    /// `needle` byte for byte.
    static SearchPattern exact(std::string_view needle);
    /// `needle` (UTF-8) ignoring case: each character matches every character that folds as it
    /// does, in UTF-8. A byte of it that is no valid UTF-8 matches itself.
    static SearchPattern caselessUtf8(std::string_view needle);
    /// `needle` ignoring case in an 8-bit character set whose byte b reads as `codes[b]`.
    static SearchPattern caselessBytes(std::string_view needle,
                                       const std::array<char32_t, 256>& codes);

    bool empty() const { return classes_.empty(); }

    struct Match {
        std::size_t start = 0;
        std::size_t end = 0;
        bool operator==(const Match&) const = default;
    };
    /// The first match in `haystack` that starts at or after `from`.
    std::optional<Match> findForward(std::string_view haystack, std::size_t from) const;
    /// The last match that ends at or before `to`.
    std::optional<Match> findBackward(std::string_view haystack, std::size_t to) const;
    /// Whether `text` is one match, whole.
    bool matches(std::string_view text) const;

private:
    void prepare();
    /// Where a match that ends at `end` starts, or nullopt.
    std::optional<std::size_t> startOfMatchEnding(std::string_view h, std::size_t end) const;
    std::optional<std::size_t> endOfMatchStarting(std::string_view h, std::size_t start) const;

    std::vector<std::vector<std::string>> classes_; // per character, the bytes that match it
    bool exact_ = true;
    std::string bytes_; // when exact
    std::size_t minLength_ = 0;
    // Horspool's tables over the bytes a match may hold near its end (forwards) and near its
    // start (backwards): whether a byte may end (start) a match, and how far the next candidate
    // lies from a byte there.
    std::array<bool, 256> mayEnd_{};
    std::array<bool, 256> mayStart_{};
    std::array<std::size_t, 256> shiftForward_{};
    std::array<std::size_t, 256> shiftBackward_{};
};

} // namespace kelvane
