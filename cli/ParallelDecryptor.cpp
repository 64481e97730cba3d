#include "ParallelDecryptor.h"

#include "Processors.h"
#include "Secret.h"

#include <algorithm>

namespace kelvane::cli {
namespace {

// Digits per segment, at most: small enough to stay in the caches between the thread that reads
// it and the one that deciphers it, large enough that handing it over costs little beside
// deciphering it (some 30 us).
constexpr std::size_t segmentTarget = std::size_t(1) << 19;
constexpr unsigned maxWorkers = 4;

// Feeds a piece of the text that is not its end (the end's blanks were held back before the
// piece was cut) to `decryptor`, whose digit count is `fed` before it. A Decryptor takes blanks
// at the end of what it is fed for the end of the text; here they are inside it, so the first
// of them is refused where it stands, after whatever the digits before it give. The header
// (`fed` 0) is refused at its first character that is not a digit, as a Decryptor does.
void feedInside(Vornaldec::Decryptor& decryptor, std::string_view piece, std::uint64_t fed,
                std::string& out)
{
    const std::size_t last = piece.find_last_not_of(" \t\r\n");
    std::size_t bad = last == std::string_view::npos ? 0 : last + 1;
    if (fed == 0)
        bad = std::min(bad, piece.find_first_not_of("0123456789"));
    decryptor.update(piece.substr(0, bad), out);
    if (bad < piece.size()) {
        const auto c = static_cast<unsigned char>(piece[bad]);
        throw not_encrypted_error(not_encrypted::non_digit(fed + bad + 1, c), fed + bad + 1, c);
    }
}

} // namespace

ParallelDecryptor::ParallelDecryptor(const KeySize& size, std::string_view password,
                                     std::string_view fallback, bool packed, unsigned threads,
                                     std::size_t segmentDigits)
    : size_(size), password_(std::string(password)), fallback_(std::string(fallback)),
      packed_(packed)
{
    const unsigned workers = threads ? threads : std::min(usableProcessors(), maxWorkers);
    if (workers <= 1) {
        // Threads would only take turns on one processor.
        single_ = std::make_unique<Vornaldec::Decryptor>(size, password, fallback, packed);
        return;
    }
    const std::size_t cycle = std::size_t(size.header_length()); // N groups of eight digits
    const std::size_t target = segmentDigits ? segmentDigits : segmentTarget;
    segmentDigits_ = std::max<std::size_t>(1, target / cycle) * cycle;
    slots_.resize(2 * workers);
    pending_.reserve(segmentDigits_);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

ParallelDecryptor::~ParallelDecryptor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void ParallelDecryptor::update(std::string_view cipher, std::string& out)
{
    if (single_) {
        single_->update(cipher, out);
        return;
    }
    if (packed_)
        feedPacked(cipher, out);
    else
        trailing_.update(cipher, [&](std::string_view part) { feedDigits(part, out); });
    collectReady(out);
}

void ParallelDecryptor::finish(std::string& out)
{
    if (single_) {
        single_->finish(out);
        return;
    }
    if (header_.size() < std::size_t(size_.header_length())) {
        // No segment was cut: the text ends inside its header, and one Decryptor says so.
        Vornaldec::Decryptor decryptor(size_, password_.view(), fallback_.view(), packed_);
        if (packed_) {
            decryptor.update(pending_, out);
        } else {
            decryptor.update(header_, out);
            if (header_.empty() && trailing_.held() > 0)
                decryptor.update(" ", out); // so that it says the text holds only blanks
        }
        decryptor.finish(out);
        return;
    }
    // The last segment, even an empty one, checks the end of the text.
    dispatch(true, out);
    while (inFlight_ > 0)
        collectOne(out);
}

void ParallelDecryptor::feedDigits(std::string_view digits, std::string& out)
{
    const std::size_t headerLength = std::size_t(size_.header_length());
    if (header_.size() < headerLength) {
        const std::size_t take = std::min(headerLength - header_.size(), digits.size());
        header_.append(digits.substr(0, take));
        digits.remove_prefix(take);
    }
    while (!digits.empty()) {
        const std::size_t take = std::min(segmentDigits_ - pending_.size(), digits.size());
        pending_.append(digits.substr(0, take));
        digits.remove_prefix(take);
        if (pending_.size() == segmentDigits_)
            dispatch(false, out);
    }
}

// Collects packed characters into pending_ until they hold one digit past the end of the header
// or segment being gathered; that character is the first of the next segment as well. They are
// counted in blocks, and the block that reaches that digit in smaller steps.
void ParallelDecryptor::feedPacked(std::string_view packed, std::string& out)
{
    while (!packed.empty()) {
        const std::uint64_t wanted =
            pendingSkip_ + (header_.empty() ? std::size_t(size_.header_length()) : segmentDigits_);
        std::size_t taken = 0;
        bool reached = false;
        for (const std::size_t step : {4096, 64, 1}) {
            while (!reached && taken < packed.size()) {
                const std::string_view part = packed.substr(taken, step);
                const bool afterEight = taken > 0 ? packed[taken - 1] == 8 : afterEight_;
                const std::uint64_t digits = Vornaldec::unpacked_size(part, afterEight);
                if (step > 1 && pendingDigits_ + digits > wanted)
                    break;
                pendingDigits_ += digits;
                taken += part.size();
                reached = pendingDigits_ > wanted;
            }
        }
        pending_.append(packed.substr(0, taken));
        afterEight_ = pending_.back() == 8;
        packed.remove_prefix(taken);
        if (reached)
            cutPacked(out);
    }
}

// pending_ ends with the character that holds the digit after the header or segment: cuts there.
void ParallelDecryptor::cutPacked(std::string& out)
{
    const char last = pending_.back();
    const std::uint64_t lastDigits = Vornaldec::unpacked_size(std::string_view(&last, 1));
    const std::size_t wanted =
        header_.empty() ? std::size_t(size_.header_length()) : pendingSkip_ + segmentDigits_;
    const std::size_t nextSkip = std::size_t(wanted - (pendingDigits_ - lastDigits));
    if (header_.empty()) {
        header_ = Vornaldec::unpack(pending_).substr(0, wanted);
        pending_.erase(0, pending_.size() - 1);
    } else {
        dispatch(false, out);
        pending_.assign(1, last);
    }
    pendingSkip_ = nextSkip;
    pendingDigits_ = lastDigits;
}

void ParallelDecryptor::collectReady(std::string& out)
{
    // Results that are ready go out now; the rest wait for the next call.
    while (inFlight_ > 0) {
        {
            std::lock_guard lock(mutex_);
            if (!slots_[oldest_].done)
                break;
        }
        collectOne(out);
    }
}

// Hands pending_ to the next free slot (the header is complete by now unless `last`: segments
// are cut only after it). Waits for the oldest result when every slot is busy.
void ParallelDecryptor::dispatch(bool last, std::string& out)
{
    if (inFlight_ == slots_.size())
        collectOne(out);
    Slot& slot = slots_[(oldest_ + inFlight_) % slots_.size()];
    slot.input.swap(pending_);
    pending_.clear();
    slot.skip = packed_ ? pendingSkip_ : 0;
    slot.length = last ? std::string::npos : packed_ ? segmentDigits_ : slot.input.size();
    slot.offset = dispatched_;
    slot.last = last;
    slot.done = false;
    slot.error = nullptr;
    if (!last)
        dispatched_ += slot.length;
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&slot);
    }
    queued_.notify_one();
}

void ParallelDecryptor::collectOne(std::string& out)
{
    Slot& slot = slots_[oldest_];
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return slot.done; });
    }
    oldest_ = (oldest_ + 1) % slots_.size();
    --inFlight_;
    if (slot.error)
        std::rethrow_exception(slot.error);
    out.append(slot.output);
}

void ParallelDecryptor::work()
{
    Worker worker;
    for (;;) {
        Slot* slot = nullptr;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            slot = queue_.front();
            queue_.pop_front();
        }
        try {
            decipher(worker, *slot);
        } catch (...) {
            slot->error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            slot->done = true;
        }
        finished_.notify_all();
    }
}

// Positions of failures move from the worker's own digit text (the header, then the segments it
// took) to the whole text's.
void ParallelDecryptor::decipher(Worker& worker, Slot& slot) const
{
    slot.output.clear();
    const std::uint64_t headerLength = std::uint64_t(size_.header_length());
    if (!worker.decryptor) {
        worker.decryptor = std::make_unique<Vornaldec::Decryptor>(size_, password_.view(),
                                                                  fallback_.view(), false);
        feedInside(*worker.decryptor, header_, 0, slot.output);
        worker.fed = headerLength;
    }
    std::string_view digits = slot.input;
    if (packed_) {
        // Grown only, so that its room is not filled anew for every segment.
        const std::size_t room = 3 * slot.input.size() + 16;
        if (worker.digits.size() < room)
            worker.digits.resize(room);
        char* const begin = worker.digits.data();
        const char* const end = Vornaldec::unpack_into(slot.input, begin);
        digits = std::string_view(begin, std::size_t(end - begin)).substr(slot.skip, slot.length);
    }
    const std::uint64_t segmentStart = worker.fed;
    try {
        worker.fed += digits.size();
        feedInside(*worker.decryptor, digits, segmentStart, slot.output);
        if (slot.last)
            worker.decryptor->finish(slot.output);
    } catch (const EngineError& error) {
        std::optional<std::uint64_t> position = error.position();
        if (position && *position > segmentStart)
            *position = *position - segmentStart + headerLength + slot.offset;
        throw EngineError(error.operation(), error.failure(), error.description(), position,
                          error.character());
    }
}

} // namespace kelvane::cli
