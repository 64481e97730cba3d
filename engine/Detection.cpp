// detect(): which key sizes and packing choices a text decodes under.

#include "CipherStream.h"

namespace kelvane::Vornaldec {
namespace {
// Groups of the body checked before a choice is followed through the whole text.
constexpr std::size_t probe_groups = 16;
constexpr std::size_t piece = 1024 * 1024;
} // namespace

std::vector<Choice> detect(std::string_view text, std::string_view password,
                           std::string_view fallback, bool complete)
{
    const std::string_view pw = effective_password(password, fallback);
    const auto decodes = [&](const KeySize& size, bool packed) {
        Decryptor::State state(size, pw, packed);
        std::string sink;
        // A packed zero takes two characters for one digit, so twice the digits wanted is enough.
        const std::size_t probe_digits =
            static_cast<std::size_t>(size.header_length()) + 8 * probe_groups;
        const std::size_t probe = std::min(text.size(), packed ? 2 * probe_digits : probe_digits);
        try {
            state.update(text.substr(0, probe), sink);
            for (std::size_t done = probe; done < text.size(); done += piece) {
                sink.clear();
                state.update(text.substr(done, piece), sink);
            }
            if (complete)
                state.finish(sink);
            else
                state.check_partial_header();
        } catch (const EngineError&) {
            return false;
        }
        return true;
    };
    std::vector<Choice> found;
    for (const KeySize& size : key_sizes)
        for (const bool packed : {false, true})
            if (decodes(size, packed))
                found.push_back(Choice{size, packed});
    return found;
}

} // namespace kelvane::Vornaldec
