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

/// Feeds `in` to `transform` chunk by chunk, starting with `first` (already read from `in`),
/// writes each step's output and commits `out` after finish(). `Transform` has
/// update(std::string_view, std::string&) and finish(std::string&), as the engine's
/// Encryptor, Decryptor, Packer and Unpacker do.
template <class Transform>
void streamThrough(Transform& transform, std::string_view first, InputStream& in, OutputSink& out,
                   std::size_t growth)
{
    std::string produced;
    produced.reserve(chunkSize * growth + 4096);
    std::string_view chunk = first;
    for (;;) {
        if (!chunk.empty()) {
            produced.clear();
            transform.update(chunk, produced);
            out.write(produced);
        }
        if (in.atEnd())
            break;
        chunk = in.read(chunkSize);
    }
    produced.clear();
    transform.finish(produced);
    out.write(produced);
    out.commit();
}

template <class Transform>
void streamThrough(Transform& transform, InputStream& in, OutputSink& out, std::size_t growth)
{
    const std::string_view first = in.read(chunkSize);
    streamThrough(transform, first, in, out, growth);
}

} // namespace kelvane::cli
