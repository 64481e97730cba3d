#pragma once
// Driving a streaming transform of the engine from an input to an output in bounded memory.

#include "InputStream.h"
#include "OutputSink.h"

#include <string>

namespace kelvane::cli {

/// Bytes read per step: small, so that the buffers stay in the processor's caches (measured:
/// reading from the page cache into a buffer of 128 KiB or more ran four times slower than into
/// one of 64 KiB). The output of a step is at most eight times as long, and a few steps'
/// outputs wait for the writer thread at a time.
inline constexpr std::size_t chunkSize = std::size_t(1) << 16;

/// Output is handed to the writer thread once this much has gathered (and at the end): on one
/// processor the writer then takes its turn a few times per megabyte, not once per chunk read.
inline constexpr std::size_t writeTarget = std::size_t(1) << 18;

/// Feeds `in` to `transform` chunk by chunk, starting with `first` (already read from `in`),
/// writes the output and commits `out` after finish(). `Transform` has
/// update(std::string_view, std::string&) and finish(std::string&), as the engine's
/// Encryptor, Decryptor, Packer and Unpacker do; `Sink` has write(std::string&), which takes
/// the bytes, and commit(), as OutputSink does.
template <class Transform, class Sink>
void streamThrough(Transform& transform, std::string_view first, InputStream& in, Sink& out,
                   std::size_t growth)
{
    // Room for what gathers and one step more, made once: every buffer handed round then has
    // the same room.
    std::string produced;
    produced.reserve(writeTarget + chunkSize * growth + 4096);
    std::string_view chunk = first;
    for (;;) {
        if (!chunk.empty()) {
            transform.update(chunk, produced);
            if (produced.size() >= writeTarget)
                out.write(produced);
        }
        if (in.atEnd())
            break;
        chunk = in.read(chunkSize);
    }
    transform.finish(produced);
    out.write(produced);
    out.commit();
}

template <class Transform, class Sink>
void streamThrough(Transform& transform, InputStream& in, Sink& out, std::size_t growth)
{
    const std::string_view first = in.read(chunkSize);
    streamThrough(transform, first, in, out, growth);
}

} // namespace kelvane::cli
