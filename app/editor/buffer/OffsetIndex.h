#pragma once
// An ascending list of offsets into the text (where rows were found to start, say)
// that an edit shifts from some entry on. The shift is not applied entry by entry: everything
// from a split point on carries one pending amount, and moving that point costs only the entries
// it passes. Edits near the last one, as typing makes them, cost the same in any document.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kelvane {

class OffsetIndex {
public:
    void assign(std::vector<std::size_t> offsets)
    {
        offsets_ = std::move(offsets);
        offsets_.shrink_to_fit();
        split_ = offsets_.size();
        pending_ = 0;
    }
    void clear() { assign({}); }

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    std::size_t operator[](std::size_t i) const
    {
        return i < split_ ? offsets_[i] : offsets_[i] + pending_;
    }

    /// The first entry at or after `value`, or size().
    std::size_t lowerBound(std::size_t value) const
    {
        const auto below = [value](std::size_t offset) { return offset < value; };
        const auto head = std::partition_point(offsets_.begin(), offsets_.begin() + split_, below);
        if (head != offsets_.begin() + split_)
            return head - offsets_.begin();
        const std::size_t pending = pending_;
        const auto tail = std::partition_point(
            offsets_.begin() + split_, offsets_.end(),
            [value, pending](std::size_t offset) { return offset + pending < value; });
        return tail - offsets_.begin();
    }
    bool contains(std::size_t value) const
    {
        const std::size_t i = lowerBound(value);
        return i < size() && (*this)[i] == value;
    }

    /// Replaces the entries in [lo, hi) by `fresh` (ascending, inside [lo, hi + delta)) and
    /// moves every later entry by `delta`. The same entries of `parallel`, when given, are
    /// replaced by zeros. Returns the index of the first fresh entry.
    std::size_t patch(std::size_t lo, std::size_t hi, std::ptrdiff_t delta,
                      const std::vector<std::size_t>& fresh,
                      std::vector<std::size_t>* parallel = nullptr)
    {
        const std::size_t first = lowerBound(lo);
        const std::size_t last = lowerBound(hi);
        moveSplit(last);
        pending_ += static_cast<std::size_t>(delta);
        const std::size_t removed = last - first;
        const std::size_t common = std::min(removed, fresh.size());
        std::copy_n(fresh.begin(), common, offsets_.begin() + first);
        if (removed > common)
            offsets_.erase(offsets_.begin() + first + common, offsets_.begin() + last);
        else
            offsets_.insert(offsets_.begin() + last, fresh.begin() + common, fresh.end());
        split_ = first + fresh.size();
        if (parallel) {
            parallel->erase(parallel->begin() + first, parallel->begin() + last);
            parallel->insert(parallel->begin() + first, fresh.size(), 0);
        }
        return first;
    }

private:
    // Makes `at` the split: the entries it passes take in or give back the pending shift.
    void moveSplit(std::size_t at)
    {
        if (pending_ == 0) {
            split_ = at;
            return;
        }
        for (; split_ < at; ++split_)
            offsets_[split_] += pending_;
        for (; split_ > at; --split_)
            offsets_[split_ - 1] -= pending_;
    }

    std::vector<std::size_t> offsets_;
    std::size_t split_ = 0;   // entries from here on are stored less the pending shift
    std::size_t pending_ = 0; // added modulo 2^64, so a shift back is a large number
};

} // namespace kelvane
