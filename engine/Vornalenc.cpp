/*
 * Turns text into digits: four per key character, mixed with the password, and eight per document
 * character, mixed with two keys. Wrapping and enciphering keep no state between calls. Whole-text
 * encryption goes through an Encryptor instead, which makes its keys on construction and must then
 * be updated before it is finished.
 */
#include "Vornalenc.h"

#include "CipherCore.h"
#include "Secrets.h"

namespace kelvane {

std::string_view effective_password(std::string_view password, std::string_view fallback)
{
    // Two blanks count as a real password. The fallback is returned unchecked, so the result can
    // still be empty.
    return password.empty() || password == " " ? fallback : password;
}

namespace Vornalenc {

std::string wrap_key(std::string_view raw_key, std::string_view password, std::string_view fallback)
{
    const std::string_view pw = effective_password(password, fallback);
    std::string wrapped;
    if (raw_key.empty())
        return wrapped;
    // An empty password would make the modulo below divide by zero.
    if (pw.empty())
        throw EngineError(Operation::Encrypting, Failure::Arithmetic,
                          "The password and the fallback password are both empty.");
    wrapped.reserve(raw_key.size() * 4);
    for (std::size_t i = 0; i < raw_key.size(); ++i) {
        const int p = static_cast<unsigned char>(pw[i % pw.size()]);
        const int k = static_cast<unsigned char>(raw_key[i]);
        // For 8-bit codes this stays within 1016 to 6626, so each group has four digits without
        // padding. Password 'g' (103) and key '1' (49) give 2060 - 98 + 1526 = 3488.
        const long value = long{detail::checked16(20L * p, Operation::Encrypting)} -
                           detail::checked16(2L * k, Operation::Encrypting) + 1526;
        wrapped += std::to_string(value);
    }
    return wrapped;
}

void encipher_text(std::string_view document, std::string_view key1, std::string_view key2,
                   std::string& out)
{
    if (document.empty())
        return;
    if (key1.empty() || key2.empty())
        throw EngineError(Operation::Encrypting, Failure::Arithmetic,
                          "A key is empty, so the first character has no key character.", 1);
    const detail::EncodeTable table(key1, key2);
    constexpr std::size_t run = 600; // characters per run of 4800 digits
    const std::size_t start = out.size();
    out.resize(start + 8 * document.size());
    std::size_t done = 0;
    try {
        for (; done < document.size(); done += run)
            table.encode(document.substr(done, run), done, out.data() + start + 8 * done);
    } catch (...) {
        // done advances only after a run succeeds, so a failure in the third run keeps 1200
        // characters, 9600 digits.
        out.resize(start + 8 * done);
        throw;
    }
}

std::string encrypt_text(std::string_view plain, const KeySize& size, std::string_view password,
                         std::string_view fallback, bool pack_result, RandomSource& random)
{
    Encryptor encryptor(size, password, fallback, pack_result, random);
    std::string out;
    const std::size_t digits = static_cast<std::size_t>(size.header_length()) + 8 * plain.size();
    out.reserve(pack_result ? digits / 2 + 16 : digits);
    encryptor.update(plain, out);
    // Writes out what update() held back.
    encryptor.finish(out);
    return out;
}

} // namespace Vornalenc
} // namespace kelvane
