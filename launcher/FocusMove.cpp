/*
 * Each box is first turned into two spans, along and across the arrow, with the signs flipped for
 * Left and Up, so that one test and one score serve all four directions. nearestInDirection turns
 * the focused box once, passes the other boxes through judge, which rejects or scores them, and
 * keeps the best so far.
 */
#include "FocusMove.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A box seen along the arrow: `ahead` grows the way the arrow points.
struct Span {
    int start, end;
    // Left doubled, so that an odd length loses no half to integer division.
    int middleTwice() const { return start + end; }
};

struct AlongArrow {
    Span ahead;
    Span across;
};

AlongArrow seenAlong(const FocusBox& box, FocusDirection direction) {
    const Span horizontal{box.x, box.x + box.w}, vertical{box.y, box.y + box.h};
    switch (direction) {
        case FocusDirection::Right: return {horizontal, vertical};
        // Negating swaps the ends as well: x 10 with w 20 becomes -30 to -10, so start stays below
        // end.
        case FocusDirection::Left: return {{-horizontal.end, -horizontal.start}, vertical};
        case FocusDirection::Down: return {vertical, horizontal};
        case FocusDirection::Up: return {{-vertical.end, -vertical.start}, horizontal};
    }
    return {horizontal, vertical};
}

constexpr int kOverlapShare = 4;  // a quarter
constexpr int kAcrossWeight = 2;

struct Candidate {
    int score;
    int offCentre;  // across, between the middles, twice
};

// Whether `to` lies in the arrow's way from `from`, and how far.
bool judge(const AlongArrow& from, const AlongArrow& to, Candidate& candidate) {
    // Lengths 100 and 40 allow 40 / 4 = 10: with the source ending at 100, a box may start at 90
    // but not at 89.
    const int overlap = std::min(from.ahead.end - from.ahead.start, to.ahead.end - to.ahead.start) / kOverlapShare;
    if (to.ahead.start < from.ahead.end - overlap || to.ahead.middleTwice() <= from.ahead.middleTwice()) return false;
    const int ahead = std::max(0, to.ahead.start - from.ahead.end);
    const int sideways = std::max(0, std::max(to.across.start, from.across.start) -
                                         std::min(to.across.end, from.across.end));
    if (sideways > ahead) return false;
    // 30 ahead and 10 sideways score 50, and lose to 45 straight ahead.
    candidate = {ahead + kAcrossWeight * sideways, std::abs(to.across.middleTwice() - from.across.middleTwice())};
    return true;
}

}  // namespace

int nearestInDirection(const std::vector<FocusBox>& boxes, int from, FocusDirection direction) {
    if (from < 0 || static_cast<std::size_t>(from) >= boxes.size()) return -1;
    const AlongArrow source = seenAlong(boxes[static_cast<std::size_t>(from)], direction);
    int best = -1;
    Candidate bestCandidate{};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Candidate candidate{};
        if (static_cast<int>(i) == from || !judge(source, seenAlong(boxes[i], direction), candidate)) continue;
        const bool better = best < 0 || candidate.score < bestCandidate.score ||
                            (candidate.score == bestCandidate.score && candidate.offCentre < bestCandidate.offCentre);
        if (!better) continue;
        best = static_cast<int>(i);
        bestCandidate = candidate;
    }
    return best;
}
