#include "ScrambleRules.h"

#include "DriverSupport.h"

#include <algorithm>

namespace kelvane {
namespace {

// Each rule fills out[begin, end) of its result, so that a large document can be rearranged in
// pieces with events processed between them. Ranges of swap_pairs start at an even offset.
using Rule = void (*)(std::string_view text, char* out, std::size_t begin, std::size_t end);

void swap_pairs_into(std::string_view text, char* out, std::size_t begin, std::size_t end)
{
    const std::size_t n = text.size();
    const std::size_t even = std::min(end, n - n % 2);
    for (std::size_t i = begin; i < even; i += 2) {
        out[i] = text[i + 1];
        out[i + 1] = text[i];
    }
    if (n % 2 != 0 && end == n)
        out[n - 1] = text[n - 1];
}

void reverse_all_into(std::string_view text, char* out, std::size_t begin, std::size_t end)
{
    const std::size_t n = text.size();
    std::reverse_copy(text.begin() + (n - end), text.begin() + (n - begin), out + begin);
}

// Each half reversed where it stands; the first half has n - h = floor(n/2) characters.
void reverse_halves_into(std::string_view text, char* out, std::size_t begin, std::size_t end)
{
    const std::size_t n = text.size();
    const std::size_t first = n / 2;
    if (begin < first) {
        const std::size_t e = std::min(end, first);
        std::reverse_copy(text.begin() + (first - e), text.begin() + (first - begin), out + begin);
    }
    if (end > first) {
        const std::size_t b = std::max(begin, first);
        std::reverse_copy(text.begin() + (n + first - end), text.begin() + (n + first - b),
                          out + b);
    }
}

// Builds the rule's result in the scratch buffer, piece by piece, and replaces the document with
// it once.
bool scramble_document(DocumentHost& host, Rule rule)
{
    return detail::run_command(host, Operation::Scrambling, [&] {
        std::string& scratch = host.scratch();
        scratch.clear();
        const std::string_view document = host.document();
        const std::size_t n = document.size();
        scratch.resize(n);
        for (std::size_t done = 0; done < n; done += detail::event_piece) {
            const std::size_t end = std::min(done + detail::event_piece, n);
            rule(document, scratch.data(), done, end);
            host.process_events(end, n);
        }
        if (n == 0)
            host.process_events(0, 0);
        detail::store_result(host);
    });
}

std::string apply(std::string_view text, Rule rule)
{
    std::string out(text.size(), '\0');
    rule(text, out.data(), 0, text.size());
    return out;
}

} // namespace

std::string swap_pairs(std::string_view text)
{
    return apply(text, swap_pairs_into);
}

std::string reverse_all(std::string_view text)
{
    return apply(text, reverse_all_into);
}

std::string reverse_halves(std::string_view text)
{
    return apply(text, reverse_halves_into);
}

bool scramble_reverse_1(DocumentHost& host)
{
    return scramble_document(host, reverse_all_into);
}

bool scramble_reverse_2(DocumentHost& host)
{
    return scramble_document(host, reverse_halves_into);
}

bool scramble_switch(DocumentHost& host)
{
    return scramble_document(host, swap_pairs_into);
}

} // namespace kelvane
