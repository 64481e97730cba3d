#pragma once
// The streaming halves behind Encryptor, Decryptor, detect() and the document procedures.

#include "CipherCore.h"
#include "KeySizes.h"
#include "PackedBody.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <array>
#include <memory>

namespace kelvane::detail {

/// Writes the header, then eight digits per plain character, packed on the fly when asked.
class BodyEncoder {
public:
    /// Keys must not be empty; `header` is the two wrapped keys.
    BodyEncoder(std::string_view key1, std::string_view key2, std::string header, bool pack);

    void update(std::string_view plain, std::string& out);
    void finish(std::string& out);

private:
    void write_header(std::string& out);
    void update_packed(std::string_view plain, std::string& out);
    void finish_packed(std::string& out);

    EncodeTable table_;
    std::string header_;
    bool pack_;
    bool header_written_ = false;
    std::uint64_t index_ = 0;
    Vornalenc::Packer packer_;
    std::string digits_; // a piece of the body on its way to the packer

    // Enciphering and packing in one step, when the keys allow it. The last plain character of
    // each update is held back: its group's last character depends on whether another group
    // follows. So is a character that the next group completes.
    std::unique_ptr<PackedBody> packed_;
    bool body_started_ = false;
    PackedBody::Entry entry_ = 0;
    bool holding_plain_ = false;
    char held_plain_ = 0;
    bool holding_packed_ = false;
    char held_packed_ = 0;
};

} // namespace kelvane::detail

namespace kelvane::Vornaldec {

struct Decryptor::State {
    /// `password` is the effective one, after the fallback.
    State(const KeySize& size, std::string_view password, bool packed);
    ~State();

    void update(std::string_view cipher, std::string& out);
    void finish(std::string& out);
    /// Checks the wrapped-key groups received so far (for a text known only in part).
    void check_partial_header() const;

    KeySize size;
    bool packed;
    std::string password; // wiped once the keys are unwrapped
    Unpacker unpacker;
    TrailingBlanks trailing; // for a text that is not packed
    std::string digits;      // the unpacked form of the current piece
    std::string header;
    std::unique_ptr<detail::DecodeTable> table;
    std::array<char, 8> carry{};
    std::size_t carry_size = 0;
    std::uint64_t groups = 0; // body groups decoded so far

private:
    void feed(std::string_view digits, std::string& out);
    /// Throws NotEncrypted at the first character of `text` (which starts at digit `offset` + 1)
    /// that is not a digit. A packed text unpacks to digits only, so it never throws there.
    void refuse_non_digits(std::string_view text, std::uint64_t offset) const;
    void open_keys();
    void decode(const char* src, std::size_t count, std::string& out);
};

} // namespace kelvane::Vornaldec
