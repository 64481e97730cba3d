/*
 * Edits rearrange pieces and never move the bytes behind them: insert appends to the added buffer,
 * then extends, adds or splits a piece, while erase trims and drops pieces. Single positions are
 * found through locate, which remembers where it ended in a hint that the edits must keep in step
 * with the list. view folds everything back into one piece over the original buffer, and take
 * builds on that.
 */
#include "PieceTable.h"

#include "ReserveMore.h"

#include <algorithm>
#include <cassert>

namespace kelvane {

void PieceTable::assign(std::string text)
{
    // Reserved first, so the push_back below cannot fail after the old content is gone.
    reserveMore(pieces_, 1);
    original_ = std::move(text);
    added_.clear();
    added_.shrink_to_fit();
    pieces_.clear();
    size_ = original_.size();
    if (size_ > 0)
        pieces_.push_back({0, size_, false});
    hintPiece_ = hintOffset_ = 0;
}

void PieceTable::reserveEdit()
{
    // A split in insert adds two pieces, and one in erase adds a third.
    reserveMore(pieces_, 3);
}

std::pair<std::size_t, std::size_t> PieceTable::locate(std::size_t pos) const
{
    assert(pos < size_);
    std::size_t i = hintPiece_;
    std::size_t offset = hintOffset_;
    // The walk only goes forward, so a place before the hint is looked for from the front.
    if (i >= pieces_.size() || offset > pos) {
        i = 0;
        offset = 0;
    }
    while (offset + pieces_[i].length <= pos)
        offset += pieces_[i++].length;
    hintPiece_ = i;
    hintOffset_ = offset;
    return {i, offset};
}

void PieceTable::insert(std::size_t pos, std::string_view bytes)
{
    assert(pos <= size_);
    if (bytes.empty())
        return;
    const std::size_t start = added_.size();
    added_.append(bytes);
    const Piece piece{start, bytes.size(), true};
    if (pos == size_) {
        // Typing at the end extends the last piece when it ends where the added buffer ended.
        if (!pieces_.empty() && pieces_.back().added &&
            pieces_.back().start + pieces_.back().length == start)
            pieces_.back().length += bytes.size();
        else
            pieces_.push_back(piece);
    } else {
        auto [i, offset] = locate(pos);
        const std::size_t skip = pos - offset;
        if (skip == 0) {
            // With 5 bytes added so far, a previous piece at 2 of length 3 ends at 5 and simply
            // grows.
            if (i > 0 && pieces_[i - 1].added &&
                pieces_[i - 1].start + pieces_[i - 1].length == start) {
                pieces_[i - 1].length += bytes.size();
                // Piece i keeps its index, but its first byte now lies further on.
                hintOffset_ += bytes.size();
            } else {
                pieces_.insert(pieces_.begin() + i, piece);
                hintPiece_ = i + 1;
                hintOffset_ = offset + bytes.size();
            }
        } else {
            // Inserting at 4 in a piece of 10 leaves 4 bytes, the new piece, then a tail of 6
            // starting 4 later.
            Piece tail = pieces_[i];
            tail.start += skip;
            tail.length -= skip;
            pieces_[i].length = skip;
            pieces_.insert(pieces_.begin() + i + 1, {piece, tail});
            hintPiece_ = i;
            hintOffset_ = offset;
        }
    }
    size_ += bytes.size();
}

void PieceTable::erase(std::size_t pos, std::size_t len)
{
    if (pos >= size_ || len == 0)
        return;
    len = std::min(len, size_ - pos);
    auto [i, offset] = locate(pos);
    std::size_t skip = pos - offset;
    if (skip > 0) {
        // Split so that the erased range starts at a piece boundary.
        Piece tail = pieces_[i];
        tail.start += skip;
        tail.length -= skip;
        pieces_[i].length = skip;
        pieces_.insert(pieces_.begin() + i + 1, tail);
        offset += skip;
        ++i;
    }
    std::size_t first = i;
    std::size_t left = len;
    // Erasing 5 bytes at 2 from pieces of 4 and 5 splits off 2, drops them, then trims 3 from the
    // next piece.
    while (left > 0 && left >= pieces_[i].length)
        left -= pieces_[i++].length;
    if (left > 0) {
        pieces_[i].start += left;
        pieces_[i].length -= left;
    }
    pieces_.erase(pieces_.begin() + first, pieces_.begin() + i);
    size_ -= len;
    // The hinted piece may be gone or shifted, while the front is right for any list.
    hintPiece_ = 0;
    hintOffset_ = 0;
    // Also releases the added buffer, which erasing alone never shortens.
    if (size_ == 0)
        assign({});
}

char PieceTable::at(std::size_t pos) const
{
    auto [i, offset] = locate(pos);
    return data(pieces_[i])[pos - offset];
}

std::string PieceTable::text(std::size_t pos, std::size_t len) const
{
    std::string out;
    if (pos < size_)
        out.reserve(std::min(len, size_ - pos));
    forEachChunk(pos, len, [&out](std::string_view chunk) { out.append(chunk); });
    return out;
}

std::string_view PieceTable::window(std::size_t pos, std::size_t len, std::string& scratch) const
{
    if (pos >= size_)
        return {};
    len = std::min(len, size_ - pos);
    auto [i, offset] = locate(pos);
    if (pos + len <= offset + pieces_[i].length)
        return std::string_view(data(pieces_[i]) + (pos - offset), len);
    scratch.clear();
    forEachChunk(pos, len, [&scratch](std::string_view chunk) { scratch.append(chunk); });
    return scratch;
}

std::string_view PieceTable::view()
{
    // Only one original piece of full length can be viewed directly.
    if (pieces_.size() > 1 || (pieces_.size() == 1 && pieces_[0].added) ||
        (pieces_.size() == 1 && pieces_[0].length != original_.size()))
        assign(text());
    return std::string_view(original_.data(), size_);
}

std::string PieceTable::take()
{
    view();
    // After view, the original buffer holds exactly the content, so it can be moved out whole.
    std::string out = std::move(original_);
    assign({});
    return out;
}

} // namespace kelvane
