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
    // Copies, then wipes the source: moving a short string copies its bytes and leaves them
    // behind in the source's inline storage.
    explicit Secret(std::string bytes) : bytes_(bytes) { wipe(bytes); }
    ~Secret() { wipe(bytes_); }
    Secret(Secret&& other) : bytes_(other.bytes_) { wipe(other.bytes_); }
    Secret& operator=(Secret&& other)
    {
        if (this != &other) {
            wipe(bytes_);
            bytes_ = other.bytes_;
            wipe(other.bytes_);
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
