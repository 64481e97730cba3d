#pragma once
// A password held in memory: wiped when it is dropped, never copied by accident.

#include <string>
#include <string_view>

namespace kelvane::cli {

/// Overwrites the bytes of `bytes` with zeros (in a way the compiler keeps) and empties it.
void wipe(std::string& bytes);

class Secret {
public:
    Secret() = default;
    explicit Secret(std::string bytes) : bytes_(std::move(bytes)) {}
    ~Secret() { wipe(bytes_); }
    Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    Secret& operator=(Secret&& other) noexcept
    {
        if (this != &other) {
            wipe(bytes_);
            bytes_ = std::move(other.bytes_);
            other.bytes_.clear();
        }
        return *this;
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;

    std::string_view view() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace kelvane::cli
