#pragma once
// Holding a password, a raw key or any other secret text in memory: the bytes are overwritten
// when they are dropped, in a way the compiler cannot remove as a dead store, and a secret is
// never copied by accident. The window, the command-line tool and the engine all hold their
// secrets this way.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

/// Overwrites `size` bytes at `data` with zeros. A null `data` with size 0 is allowed.
void wipe(void* data, std::size_t size) noexcept;

/// Overwrites the bytes of `text` with zeros and empties it (its storage is kept).
void wipe(std::string& text) noexcept;

/// A secret text, wiped when it is dropped or replaced. Movable, not copyable.
class Secret {
public:
    Secret() = default;
    /// Copies `text` and wipes it where the caller held it: moving a short string leaves its
    /// bytes behind in the source's inline storage, so a plain move would leave a copy unwiped.
    explicit Secret(std::string&& text) : text_(text) { wipe(text); }
    ~Secret() { wipe(text_); }
    Secret(Secret&& other) : text_(other.text_) { wipe(other.text_); }
    Secret& operator=(Secret&& other)
    {
        if (this != &other) {
            wipe(text_);
            text_ = other.text_;
            wipe(other.text_);
        }
        return *this;
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    std::string_view view() const noexcept { return text_; }
    bool empty() const noexcept { return text_.empty(); }

private:
    std::string text_;
};

} // namespace kelvane
