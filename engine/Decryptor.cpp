/*
 * Decrypts a text that arrives in pieces of any size, keeping its place between calls in one
 * State. Input passes through the trailing filter or the unpacker into feed, which fills the
 * header, opens the key table once that is complete, then turns each eight digits into one
 * character. A failing call takes back what it appended to the output, but the State is not
 * rewound. finish must follow the last update, since it refuses a text that ends inside the header
 * or a group.
 */
#include "CipherStream.h"
#include "Secrets.h"

#include <algorithm>
#include <cstring>

namespace kelvane::Vornaldec {
namespace {
// Packed characters unpacked at a time: at most 768 KiB of digits in flight.
constexpr std::size_t unpack_piece = 256 * 1024;
} // namespace

Decryptor::State::State(const KeySize& key_size, std::string_view key_password, bool is_packed)
    : size(key_size), packed(is_packed), password(key_password)
{
    header.reserve(static_cast<std::size_t>(size.header_length()));
}

Decryptor::State::~State()
{
    // Still holds the password when open_keys was not reached or threw, as wiping it is its last
    // step.
    detail::wipe(password);
    detail::wipe(digits);
}

void Decryptor::State::update(std::string_view cipher, std::string& out)
{
    const std::size_t start = out.size();
    try {
        if (!packed) {
            trailing.update(cipher, [&](std::string_view part) { feed(part, out); });
            return;
        }
        for (std::size_t done = 0; done < cipher.size(); done += unpack_piece) {
            digits.clear();
            unpacker.update(cipher.substr(done, unpack_piece), digits);
            feed(digits, out);
        }
    } catch (...) {
        out.resize(start);
        throw;
    }
}

void Decryptor::State::finish(std::string& out)
{
    const std::size_t start = out.size();
    try {
        // The flushed digits may complete the header or a group, so this comes before both checks
        // below.
        if (packed) {
            digits.clear();
            unpacker.finish(digits);
            feed(digits, out);
        }
    } catch (...) {
        out.resize(start);
        throw;
    }
    if (!table) {
        if (header.empty())
            throw not_encrypted_error(trailing.held() > 0 ? not_encrypted::only_blanks
                                                          : not_encrypted::empty);
        refuse_non_digits(header, 0);
        throw EngineError(Operation::Decrypting, Failure::TooShort,
                          "The text ends after " + std::to_string(header.size()) +
                              " digits, before the " + std::to_string(size.header_length()) +
                              " digits of the keys of " + std::string(size.caption) +
                              ": the key size or the compression choice does not match the "
                              "text, or the text is damaged.");
    }
    if (carry_size > 0) {
        // Drops characters the flush above may have decoded; what earlier calls wrote stays.
        out.resize(start);
        refuse_non_digits({carry.data(), carry_size},
                          static_cast<std::uint64_t>(size.header_length()) + 8 * groups);
        throw detail::mismatch_error(
            static_cast<std::uint64_t>(size.header_length()) + 8 * groups + 1,
            "the last group of the body (cut short at " + std::to_string(carry_size) + " digits)");
    }
}

// Accepts digits cut at any point. With 3 carried and 20 arriving, 5 complete the carried group,
// the next 8 are decoded straight from the input and the last 7 are carried.
void Decryptor::State::feed(std::string_view d, std::string& out)
{
    if (!table) {
        const std::size_t h = static_cast<std::size_t>(size.header_length());
        const std::size_t take = std::min(h - header.size(), d.size());
        header.append(d.substr(0, take));
        d.remove_prefix(take);
        if (header.size() < h)
            return;
        open_keys();
    }
    if (d.empty())
        return;
    detail::reserve_more(out, (carry_size + d.size()) / 8);
    if (carry_size > 0) {
        const std::size_t take = std::min(8 - carry_size, d.size());
        std::memcpy(carry.data() + carry_size, d.data(), take);
        carry_size += take;
        d.remove_prefix(take);
        if (carry_size < 8)
            return;
        decode(carry.data(), 1, out);
        carry_size = 0;
    }
    const std::size_t whole = d.size() / 8;
    decode(d.data(), whole, out);
    carry_size = d.size() - 8 * whole;
    std::memcpy(carry.data(), d.data() + 8 * whole, carry_size);
}

// offset is the number of digits before text, while reported positions start at 1. For packed
// input they count unpacked digits.
void Decryptor::State::refuse_non_digits(std::string_view text, std::uint64_t offset) const
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c > '9')
            throw not_encrypted_error(not_encrypted::non_digit(offset + i + 1, c), offset + i + 1,
                                      c);
    }
}

// Each wrapped key fills half the header, 32 of 64 digits for N = 8. The password goes only after
// both are unwrapped; nothing reads it once table is set.
void Decryptor::State::open_keys()
{
    refuse_non_digits(header, 0);
    const std::string_view h = header;
    const std::size_t w = static_cast<std::size_t>(size.wrapped_length());
    const Secret key1(detail::unwrap_section(h.substr(0, w), password, 0, 1, true));
    const Secret key2(detail::unwrap_section(h.substr(w), password, w, 2, true));
    table = std::make_unique<detail::DecodeTable>(key1.view(), key2.view());
    detail::wipe(password);
}

// Only an exception matters here, so the unwrapped keys are discarded. A full header would have
// set table, so the second section is always short: with N = 8 and 40 digits, 32 are checked as a
// whole section and 8 as a partial one.
void Decryptor::State::check_partial_header() const
{
    if (table)
        return;
    refuse_non_digits(header, 0);
    const std::string_view h = header;
    const std::size_t w = static_cast<std::size_t>(size.wrapped_length());
    Secret key1(detail::unwrap_section(h.substr(0, w), password, 0, 1, h.size() >= w));
    if (h.size() > w)
        Secret key2(detail::unwrap_section(h.substr(w), password, w, 2, false));
}

void Decryptor::State::decode(const char* src, std::size_t count, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + count);
    // good counts the groups before the first bad one. With N = 8 and the third body group bad, 64
    // + 16 digits precede it, so position 81 is reported unless a non-digit gives a more exact
    // one. The caller trims out.
    const std::size_t good = table->decode(src, count, groups, out.data() + start);
    if (good < count) {
        const std::uint64_t bad = groups + good;
        refuse_non_digits({src + 8 * good, 8},
                          static_cast<std::uint64_t>(size.header_length()) + 8 * bad);
        throw detail::mismatch_error(static_cast<std::uint64_t>(size.header_length()) + 8 * bad + 1,
                                     "group " + std::to_string(bad + 1) + " of the body");
    }
    groups += count;
}

Decryptor::Decryptor(const KeySize& size, std::string_view password, std::string_view fallback,
                     bool packed)
    : state_(new State(size, effective_password(password, fallback), packed))
{
}

Decryptor::~Decryptor()
{
    delete state_;
}

void Decryptor::update(std::string_view cipher, std::string& out)
{
    state_->update(cipher, out);
}

void Decryptor::finish(std::string& out)
{
    state_->finish(out);
}

} // namespace kelvane::Vornaldec
