/*
 * Counts the changes under way per currency code so that a balance read can be judged when it
 * returns. Each Sent needs one Finished with the same code and signed amount, or the lane stays
 * open.
 */
#include "backend/PendingTransfers.h"

void PendingTransfers::Sent(const std::string& code, std::int32_t change) {
    Lane& lane = lanes[code];
    ++lane.open;
    ++lane.sent;
    lane.openChange += change;
}

void PendingTransfers::Finished(const std::string& code, std::int32_t change) {
    Lane& lane = lanes[code];
    --lane.open;
    lane.openChange -= change;
}

std::int64_t PendingTransfers::OpenChange(const std::string& code) const {
    const auto found = lanes.find(code);
    return found == lanes.end() ? 0 : found->second.openChange;
}

bool PendingTransfers::Idle() const {
    for (const auto& [code, lane] : lanes) {
        if (lane.open > 0) return false;
    }
    return true;
}

PendingTransfers::ReadMark PendingTransfers::MarkRead() const {
    ReadMark mark;
    for (const auto& [code, lane] : lanes) {
        if (lane.open == 0) mark.sentAtRead[code] = lane.sent;
    }
    return mark;
}

bool PendingTransfers::Unchanged(const ReadMark& mark, const std::string& code) const {
    const auto lane = lanes.find(code);
    if (lane == lanes.end()) return true;  // never sent anything
    const auto atRead = mark.sentAtRead.find(code);
    // The send counter never goes down, so a change both sent and finished during the read still
    // shows: marked at 3, now 4, although nothing is open.
    return atRead != mark.sentAtRead.end() && atRead->second == lane->second.sent;
}
