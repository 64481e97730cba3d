/*
 * Rearranges text by three rules that only move characters, each offered both as a function
 * returning a new string and as a command on a host's document. A rule fills a buffer the caller
 * has already sized to the text, so both forms share the same loops. That buffer must not overlap
 * the text, because characters are still read after others have been written.
 */
#include "ScrambleRules.h"

#include "DriverSupport.h"

#include <algorithm>

namespace kelvane {
namespace {

void swap_pairs_into(std::string_view text, char* out)
{
    const std::size_t n = text.size();
    // Rounding down to whole pairs keeps i + 1 inside the text; an odd last character stays put,
    // so "abcde" becomes "badce".
    const std::size_t even = n - n % 2;
    for (std::size_t i = 0; i < even; i += 2) {
        out[i] = text[i + 1];
        out[i + 1] = text[i];
    }
    if (n % 2 != 0)
        out[n - 1] = text[n - 1];
}

// Each half reversed where it stands; the first half has n - h = floor(n/2) characters.
void reverse_halves_into(std::string_view text, char* out)
{
    // With an odd length the middle character falls in the second half: "abcde" splits at 2 and
    // gives "baedc".
    const std::size_t first = text.size() / 2;
    std::reverse_copy(text.begin(), text.begin() + first, out);
    std::reverse_copy(text.begin() + first, text.end(), out + first);
}

void reverse_all_into(std::string_view text, char* out)
{
    std::reverse_copy(text.begin(), text.end(), out);
}

// Builds the rule's result in the scratch buffer and replaces the document with it once.
bool scramble_document(DocumentHost& host, void (*rule)(std::string_view, char*))
{
    return detail::run_command(host, Operation::Scrambling, [&] {
        std::string& scratch = host.scratch();
        scratch.clear();
        const std::string_view document = host.document();
        // The rule writes through a bare pointer and cannot grow the string, so the full length
        // must exist first.
        scratch.resize(document.size());
        rule(document, scratch.data());
        host.process_events(document.size(), document.size());
        // Only the host is passed on, so the finished text must already be in its scratch buffer.
        detail::store_result(host);
    });
}

std::string apply(std::string_view text, void (*rule)(std::string_view, char*))
{
    std::string out(text.size(), '\0');
    rule(text, out.data());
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

// Reverses the document as one piece, whereas scramble_reverse_2 keeps each half in its place.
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
