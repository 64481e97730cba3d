// Digit packing: the example table, round trips and the streaming forms.

#include "ForcedVectorPath.h"
#include "VectorPaths.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kelvane;

namespace {

// Checks the packing of digit texts into bytes and back against slow reference versions that
// follow the rule one digit or byte at a time. A group takes digits as long as its number stays
// within 255 and becomes one byte, while a zero at the start of a group becomes the pair 8, 7.
// Fixed tables and seeded random texts go through the whole-text calls and the streaming classes,
// whose update calls may cut the text anywhere and need finish to write what is still held. The
// last test repeats the comparison on each available vector path.
std::string codes(std::initializer_list<int> list)
{
    std::string s;
    for (const int c : list)
        s += static_cast<char>(c);
    return s;
}

std::string random_digits(std::mt19937& gen, std::size_t length, int zero_percent)
{
    // Digits are drawn from 1 to 9, so zeros come from the percentage alone: 0 gives none and 100
    // gives nothing else.
    std::uniform_int_distribution<int> digit(1, 9), percent(0, 99);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s += percent(gen) < zero_percent ? '0' : static_cast<char>('0' + digit(gen));
    return s;
}

// The packing rule step by step, one digit at a time, as the oracle for the fast packer.
std::string reference_pack(std::string_view digits)
{
    std::string out, pending;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::string candidate = pending + digits[i];
        // The open group is at most 255, so the candidate is at most 2559. An empty group cannot
        // be written here, since a single digit does not pass 255.
        if (std::stoi(candidate) > 255) {
            out += static_cast<char>(std::stoi(pending));
            pending = digits[i];
        } else {
            pending = candidate;
        }
        // Taking a zero out at once means that no group has a leading zero, which the unpacker
        // could not restore from the byte. A lone 8 cannot be mistaken for the start of this pair,
        // as a following 7 would have joined it to make 87.
        if (pending == "0") {
            out += "\x08\x07";
            pending.clear();
        }
        // The last group has no further digit to close it. For "807" this writes the 7 after 80
        // was closed by 807.
        if (!pending.empty() && i + 1 == digits.size())
            out += static_cast<char>(std::stoi(pending));
    }
    return out;
}

// The unpacking rule character by character.
std::string reference_unpack(std::string_view packed)
{
    std::string out;
    for (std::size_t i = 0; i < packed.size(); ++i) {
        // An 8 at the very end, or before anything but a 7, is the plain digit 8.
        if (packed[i] == 8 && i + 1 < packed.size() && packed[i + 1] == 7) {
            out += '0';
            ++i;
        } else {
            out += std::to_string(static_cast<unsigned char>(packed[i]));
        }
    }
    return out;
}

// Any bytes, with many 7s and 8s side by side.
std::string random_packed(std::mt19937& gen, std::size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    std::string s;
    for (std::size_t i = 0; i < length; ++i) {
        // A quarter are 7s, a quarter 8s and the rest any byte, so about one neighbouring pair in
        // sixteen reads as a zero.
        const int k = pick(gen);
        s += static_cast<char>(k == 0 ? 7 : k == 1 ? 8 : byte(gen));
    }
    return s;
}

} // namespace

TEST(Packing, ExampleTable)
{
    const struct {
        const char* digits;
        std::string packed;
    } rows[] = {
        {"12345678", codes({123, 45, 67, 8})},
        {"1000", codes({100, 8, 7})},
        {"2550", codes({255, 8, 7})},
        {"256", codes({25, 6})},
        {"08", codes({8, 7, 8})},
        {"00", codes({8, 7, 8, 7})},
        {"87", codes({87})},
        {"807", codes({80, 7})},
        {"", ""},
        {"07", codes({8, 7, 7})}, // a zero group, then a final group 7
        {"1310", codes({131, 8, 7})},
        {"9101391", codes({91, 8, 7, 139, 1})},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Vornalenc::pack(row.digits), row.packed) << row.digits;
        EXPECT_EQ(Vornaldec::unpack(row.packed), row.digits) << row.digits;
    }
}

TEST(Packing, LineBreakGroupsAndForeignText)
{
    // Groups may equal control characters, so a packed text has to be stored and read as bytes,
    // without line break conversion.
    EXPECT_EQ(Vornalenc::pack("10"), "\n");
    EXPECT_EQ(Vornalenc::pack("13"), "\r");
    // The characters '1' and '2' are codes 49 and 50, so text that was never packed still unpacks
    // to digits.
    EXPECT_EQ(Vornaldec::unpack("12"), "4950");
    // A 7 before an 8 is no pair, and a byte 0 gives the digit 0 although the packer does not
    // write it.
    EXPECT_EQ(Vornaldec::unpack(codes({0, 7, 8})), "078");
}

TEST(Packing, EveryDigitTextComesBack)
{
    std::mt19937 gen(7);
    for (const int zeros : {0, 10, 50, 100})
        for (std::size_t length = 0; length < 200; ++length) {
            const std::string digits = random_digits(gen, length, zeros);
            const std::string packed = Vornalenc::pack(digits);
            // Zeros leave as 8, 7 and other groups start at 1, so no byte is zero.
            ASSERT_EQ(packed.find('\0'), std::string::npos) << digits;
            ASSERT_EQ(Vornaldec::unpack(packed), digits);
        }
}

TEST(Packing, LongTextsInOddChunksFollowTheRuleDigitByDigit)
{
    std::mt19937 gen(13);
    for (const int zeros : {3, 40}) {
        const std::string digits = random_digits(gen, 200000, zeros);
        const std::string expected = reference_pack(digits);
        ASSERT_EQ(Vornalenc::pack(digits), expected);
        // With chunks of 1 each group of several digits, and each pair 8, 7, is spread over
        // several calls, so the state kept between updates is what is tested.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{65537}}) {
            std::string out;
            Vornalenc::Packer packer;
            for (std::size_t i = 0; i < digits.size(); i += chunk)
                packer.update(std::string_view(digits).substr(i, chunk), out);
            packer.finish(out);
            ASSERT_EQ(out, expected) << "chunks of " << chunk;
            std::string back;
            Vornaldec::Unpacker unpacker;
            for (std::size_t i = 0; i < out.size(); i += chunk)
                unpacker.update(std::string_view(out).substr(i, chunk), back);
            unpacker.finish(back);
            ASSERT_EQ(back, digits) << "chunks of " << chunk;
        }
    }
}

TEST(Packing, StreamsGiveTheWholeTextsResultAtEverySplit)
{
    std::mt19937 gen(11);
    const std::string digits = random_digits(gen, 300, 20) + "2558087788";
    const std::string packed = Vornalenc::pack(digits);
    // Both ends are included, so an empty first or second chunk must change nothing.
    for (std::size_t split = 0; split <= digits.size(); ++split) {
        std::string out;
        Vornalenc::Packer packer;
        packer.update(std::string_view(digits).substr(0, split), out);
        packer.update(std::string_view(digits).substr(split), out);
        packer.finish(out);
        ASSERT_EQ(out, packed) << "split at " << split;
    }
    for (std::size_t split = 0; split <= packed.size(); ++split) {
        std::string out;
        Vornaldec::Unpacker unpacker;
        unpacker.update(std::string_view(packed).substr(0, split), out);
        unpacker.update(std::string_view(packed).substr(split), out);
        unpacker.finish(out);
        ASSERT_EQ(out, digits) << "split at " << split;
    }
}

TEST(Packing, EightAtAChunkEndPairsWithASevenInTheNext)
{
    std::string out;
    Vornaldec::Unpacker unpacker;
    // The 8 has to wait for the next chunk, where the first 7 makes it a zero and the second
    // stands for itself. The last 8 gets no partner and comes out at finish.
    unpacker.update(codes({100, 8}), out);
    unpacker.update(codes({7, 7}), out);
    unpacker.update(codes({8}), out);
    unpacker.finish(out);
    EXPECT_EQ(out, "100"
                   "0"
                   "7"
                   "8");
}

TEST(Packing, ANonDigitFailsWithItsPosition)
{
    for (const auto& [text, position] :
         {std::pair<std::string, std::uint64_t>{"12a4", 3}, {"x", 1}, {"1234567-", 8}, {"0 ", 2}}) {
        try {
            Vornalenc::pack(text);
            ADD_FAILURE() << text << " packed";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.operation(), Operation::Compressing);
            EXPECT_EQ(e.failure(), Failure::NotDigits);
            EXPECT_EQ(e.position(), position) << text;
            EXPECT_EQ(e.message().rfind("Error while Compressing. \r\n", 0), 0u);
        }
    }
    // Positions count over everything a streaming packer was fed.
    Vornalenc::Packer packer;
    std::string out;
    // These five digits count: z is the third character of the next chunk, so its position is 5 +
    // 3 = 8.
    packer.update("12345", out);
    try {
        packer.update("67z", out);
        ADD_FAILURE() << "packed a letter";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.position(), 8u);
    }
}

TEST(Packing, EveryVectorPathFollowsTheRules)
{
    for (const detail::VectorPath path : detail::available_vector_paths()) {
        const test::ForcedVectorPath forced(path);
        const int name = static_cast<int>(path);
        std::mt19937 gen(17);
        // Lengths around the vector loops' spans and their lookahead, then a long text.
        for (const int zeros : {0, 5, 30, 100}) {
            // Lengths below 40 are all tried; from there the step grows, to 2 at 40 and to 8 near
            // the end.
            for (std::size_t length = 0; length < 300; length += 1 + length / 40) {
                const std::string digits = random_digits(gen, length, zeros);
                const std::string packed = Vornalenc::pack(digits);
                ASSERT_EQ(packed, reference_pack(digits)) << "path " << name << ": " << digits;
                ASSERT_EQ(Vornaldec::unpack(packed), digits) << "path " << name;
            }
            const std::string digits = random_digits(gen, 100003, zeros);
            ASSERT_EQ(Vornalenc::pack(digits), reference_pack(digits)) << "path " << name;
        }
        // Unpacking of any bytes, 7s and 8s at every place.
        for (std::size_t length = 0; length < 100; ++length) {
            // These bytes need not be what the packer would write, so they are compared with the
            // reference and not packed again: a byte 0 unpacks to "0", which packs to 8, 7.
            const std::string packed = random_packed(gen, length);
            ASSERT_EQ(Vornaldec::unpack(packed), reference_unpack(packed)) << "path " << name;
        }
        const std::string packed = random_packed(gen, 100003);
        ASSERT_EQ(Vornaldec::unpack(packed), reference_unpack(packed)) << "path " << name;
    }
}

TEST(Packing, DigitCountsAndUnpackIntoAgreeWithUnpackingOnEveryPath)
{
    for (const detail::VectorPath path : detail::available_vector_paths()) {
        const test::ForcedVectorPath forced(path);
        const int name = static_cast<int>(path);
        std::mt19937 gen(23);
        std::vector<std::string> texts;
        for (std::size_t length = 0; length < 100; ++length)
            texts.push_back(random_packed(gen, length));
        texts.push_back(random_packed(gen, 100003));
        for (const std::string& packed : texts) {
            const std::string digits = reference_unpack(packed);
            ASSERT_EQ(Vornaldec::unpacked_size(packed), digits.size()) << "path " << name;
            std::string room(3 * packed.size() + 16, '\0');
            const char* end = Vornaldec::unpack_into(packed, room.data());
            ASSERT_EQ(std::string_view(room.data(), std::size_t(end - room.data())), digits)
                << "path " << name;
            // A count of two pieces adds up, the second told whether an 8 came before it.
            for (std::size_t split = 0; split <= std::min<std::size_t>(packed.size(), 99);
                 ++split) {
                const std::string_view head = std::string_view(packed).substr(0, split);
                const std::string_view tail = std::string_view(packed).substr(split);
                const bool afterEight = split > 0 && head.back() == 8;
                ASSERT_EQ(Vornaldec::unpacked_size(head) +
                              Vornaldec::unpacked_size(tail, afterEight),
                          digits.size())
                    << "path " << name << ", split at " << split;
            }
        }
    }
}

TEST(Packing, ANonDigitAnywhereInALongTextFailsAtItsPositionOnEveryPath)
{
    std::mt19937 gen(29);
    const std::string digits = random_digits(gen, 40000, 10);
    for (const detail::VectorPath path : detail::available_vector_paths()) {
        const test::ForcedVectorPath forced(path);
        // Around the first spans and their lookahead, across a block, and at the very end.
        for (const std::size_t at : {0, 1, 63, 64, 65, 66, 130, 16383, 16384, 20001, 39999}) {
            std::string text = digits;
            text[at] = at % 2 ? ' ' : '/';
            Vornalenc::Packer packer;
            std::string out = "kept";
            try {
                packer.update(text, out);
                ADD_FAILURE() << "packed a non-digit at " << at;
            } catch (const EngineError& e) {
                EXPECT_EQ(e.position(), at + 1) << "path " << static_cast<int>(path);
                EXPECT_EQ(out, "kept") << "nothing of the failed update stays";
            }
        }
    }
}
