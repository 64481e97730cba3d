#pragma once
// What every document procedure shares: a command changes the document once or not at all, and
// a failure is reported once, whatever threw it.

#include "DocumentHost.h"
#include "EngineError.h"

#include <new>
#include <stdexcept>
#include <string_view>

namespace kelvane::detail {

/// Input handed to the host's process_events between pieces of this size.
inline constexpr std::size_t event_piece = 64 * 1024;

/// Runs `body`; on failure reports it through the host once (memory exhausted becomes
/// EngineError(op, Resource)) and returns false.
template <typename Body> bool run_command(DocumentHost& host, Operation op, Body&& body)
{
    try {
        body();
        return true;
    } catch (const EngineError& error) {
        host.report_failure(error);
    } catch (const std::bad_alloc&) {
        host.report_failure(
            EngineError(op, Failure::Resource, "There is not enough memory for this text."));
    } catch (const std::length_error&) {
        host.report_failure(
            EngineError(op, Failure::Resource, "The text is too long for the memory available."));
    }
    return false;
}

/// Feeds `input` to `step` in pieces, letting the host process events between them.
template <typename Step> void in_pieces(DocumentHost& host, std::string_view input, Step&& step)
{
    for (std::size_t done = 0; done < input.size(); done += event_piece) {
        step(input.substr(done, event_piece));
        host.process_events(std::min(done + event_piece, input.size()), input.size());
    }
}

/// Hands the result built in the scratch buffer to the document and empties the scratch buffer,
/// so that the text is not held twice.
inline void store_result(DocumentHost& host)
{
    std::string& scratch = host.scratch();
    std::string result = std::move(scratch);
    scratch.clear();
    host.replace_document(std::move(result));
}

} // namespace kelvane::detail
