// The three rearrangements on arbitrary text.
//
// Property: each rule keeps the length, is its own inverse, and gives what a plain model of it
// gives: swap_pairs exchanges positions 2k and 2k+1, reverse_all reverses the text,
// reverse_halves reverses [0, n/2) and [n/2, n) each in place.
//
// Input: the text.

#include "FuzzSupport.h"
#include "ScrambleRules.h"

#include <algorithm>

using namespace kelvane;

namespace {
std::string modelSwapPairs(std::string text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
    return text;
}
std::string modelReverseAll(std::string text)
{
    std::reverse(text.begin(), text.end());
    return text;
}
std::string modelReverseHalves(std::string text)
{
    const auto middle = text.begin() + std::ptrdiff_t(text.size() / 2);
    std::reverse(text.begin(), middle);
    std::reverse(middle, text.end());
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using Rule = std::string (*)(std::string_view);
    using Model = std::string (*)(std::string);
    const std::pair<Rule, Model> rules[] = {{swap_pairs, modelSwapPairs},
                                            {reverse_all, modelReverseAll},
                                            {reverse_halves, modelReverseHalves}};
    for (const auto& [rule, model] : rules) {
        const std::string once = rule(text);
        FUZZ_CHECK(once.size() == text.size(), "a rule keeps the length");
        FUZZ_CHECK(once == model(std::string(text)), "a rule does what its model does");
        FUZZ_CHECK(rule(once) == text, "a rule is its own inverse");
    }
    return 0;
}
