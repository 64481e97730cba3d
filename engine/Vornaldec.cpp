/*
 * Turns ciphertext back into text, either whole through a Decryptor or, for a bare body, with a
 * table built from two keys. Each group of 8 body characters yields one output character. Decoded
 * text is appended to the caller's string, and a bad group raises a mismatch error.
 */
#include "Vornaldec.h"

#include "CipherCore.h"
#include "Secrets.h"
#include "Vornalenc.h"

namespace kelvane::Vornaldec {

std::string unwrap_key(std::string_view wrapped, std::string_view password,
                       std::string_view fallback)
{
    return detail::unwrap_section(wrapped, effective_password(password, fallback), 0, 0, true);
}

void decipher_text(std::string_view body, std::string_view key1, std::string_view key2,
                   std::string& out)
{
    if (body.empty())
        return;
    if (key1.empty() || key2.empty())
        throw detail::mismatch_error(1, "group 1 of the body (a key is empty)");
    const detail::DecodeTable table(key1, key2);
    constexpr std::size_t run = 4800;
    const std::size_t whole = body.size() / 8;
    const std::size_t start = out.size();
    out.resize(start + whole);
    const std::size_t good = table.decode(body.data(), whole, 0, out.data() + start);
    // Leftover characters fail too: 20 characters hold two whole groups, so even if both decode,
    // the error names position 17, group 3. With 5000 good groups before a bad one, 4800
    // characters stay.
    if (good == whole && body.size() % 8 == 0)
        return;
    // The runs completed before the bad group stay; the pending one is dropped.
    out.resize(start + good / run * run);
    throw detail::mismatch_error(8 * good + 1,
                                 "group " + std::to_string(good + 1) + " of the body");
}

std::string decrypt_text(std::string_view cipher, const KeySize& size, std::string_view password,
                         std::string_view fallback, bool packed)
{
    Decryptor decryptor(size, password, fallback, packed);
    std::string out;
    const std::size_t header = static_cast<std::size_t>(size.header_length());
    // A packed cipher's size does not give its digit count, so only unpacked input reserves room.
    // The size test keeps the unsigned subtraction from wrapping.
    if (!packed && cipher.size() > header)
        out.reserve((cipher.size() - header) / 8);
    decryptor.update(cipher, out);
    decryptor.finish(out);
    return out;
}

} // namespace kelvane::Vornaldec
