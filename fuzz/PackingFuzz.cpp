// Packing and unpacking of arbitrary text.
//
// Property: pack() accepts exactly the digit texts; for them unpack(pack(x)) == x, and for any
// other text it throws EngineError(Compressing, NotDigits) naming the 1-based position of the
// first character that is not a digit. unpack() accepts anything and gives digits. The
// streaming Packer and Unpacker, fed in two pieces, agree with the whole-text calls, and every
// vector path the processor offers gives the same texts as the portable one.
//
// Input: byte 0 is the split point of the streaming runs; the rest is the text.

#include "ForcedVectorPath.h"
#include "FuzzSupport.h"
#include "VectorPaths.h"
#include "Vornaldec.h"
#include "Vornalenc.h"

#include <algorithm>

using namespace kelvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::size_t split = in.byte();
    const std::string_view text = in.rest();
    const std::size_t cut = std::min(split, text.size());

    const std::string unpacked = Vornaldec::unpack(text);
    FUZZ_CHECK(fuzz::isDigits(unpacked), "unpacking gives digits");
    Vornaldec::Unpacker unpacker;
    std::string streamedUnpack;
    unpacker.update(text.substr(0, cut), streamedUnpack);
    unpacker.update(text.substr(cut), streamedUnpack);
    unpacker.finish(streamedUnpack);
    FUZZ_CHECK(streamedUnpack == unpacked, "the streaming unpacker agrees");

    const auto firstBad =
        std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
    std::optional<std::string> packed;
    try {
        packed = Vornalenc::pack(text);
    } catch (const EngineError& e) {
        FUZZ_CHECK(firstBad != text.end(), "a digit text packs");
        FUZZ_CHECK(e.operation() == Operation::Compressing && e.failure() == Failure::NotDigits,
                   "packing fails as compressing, not digits");
        FUZZ_CHECK(e.position() == std::uint64_t(firstBad - text.begin()) + 1,
                   "the failure names the first character that is not a digit");
    }
    if (!packed) {
        FUZZ_CHECK(firstBad != text.end(), "a digit text packs");
        return 0;
    }
    FUZZ_CHECK(firstBad == text.end(), "only digit texts pack");
    FUZZ_CHECK(Vornaldec::unpack(*packed) == text, "unpacking restores the digits");

    Vornalenc::Packer packer;
    std::string streamedPack;
    packer.update(text.substr(0, cut), streamedPack);
    packer.update(text.substr(cut), streamedPack);
    packer.finish(streamedPack);
    FUZZ_CHECK(streamedPack == *packed, "the streaming packer agrees");

    for (const detail::VectorPath path : detail::available_vector_paths()) {
        const test::ForcedVectorPath forced(path);
        FUZZ_CHECK(Vornalenc::pack(text) == *packed && Vornaldec::unpack(text) == unpacked,
                   "every vector path packs and unpacks alike");
    }
    return 0;
}
