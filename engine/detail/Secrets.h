#pragma once
// Overwriting the engine's copies of passwords, raw keys and the tables made from them once they
// are no longer needed, in a way the compiler cannot drop as a dead store.

#include <cstddef>
#include <string>
#include <vector>

namespace kelvane::detail {

void wipe(void* data, std::size_t size) noexcept;

inline void wipe(std::string& text) noexcept
{
    wipe(text.data(), text.size());
    text.clear();
}

template <typename T> void wipe(std::vector<T>& items) noexcept
{
    wipe(items.data(), items.size() * sizeof(T));
    items.clear();
}

/// Holds a secret string and wipes it when it goes out of scope.
class SecretString {
public:
    SecretString() = default;
    /// Copies rather than moves, so that the argument's own buffer (inline for short texts,
    /// which a move leaves behind) is wiped too.
    explicit SecretString(std::string text) : text_(text) { wipe(text); }
    ~SecretString() { wipe(text_); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;

    std::string& get() noexcept { return text_; }
    const std::string& get() const noexcept { return text_; }

private:
    std::string text_;
};

} // namespace kelvane::detail
