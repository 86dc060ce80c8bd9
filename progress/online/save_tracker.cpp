/*
 * Changes push `serial` forward and a successful send lifts `saved` to its ticket, so the state is
 * dirty while the two differ.
 */
#include "progress/online/save_tracker.h"

#include <algorithm>
#include <cassert>
#include <cmath>

uint64_t SaveTracker::MarkChanged() { return ++serial; }

void SaveTracker::MarkChangedAndSaved() {
    const bool wasClean = !IsDirty();
    ++serial;
    if (wasClean) saved = serial;
}

SaveTracker::Ticket SaveTracker::Begin() {
    assert(!inFlight && "one send at a time");
    inFlight = true;
    return Ticket{serial};
}

void SaveTracker::Succeeded(Ticket ticket) {
    inFlight = false;
    // MarkAllSaved may have run during the send; an older ticket must not pull `saved` back.
    saved = std::max(saved, ticket.serial);
    failures = 0;
    retryAt = 0;
}

void SaveTracker::Failed(Ticket, double now) {
    inFlight = false;
    ++failures;
    retryAt = now + RetryDelay(failures);
}

double SaveTracker::RetryDelay(int failures) {
    if (failures <= 0) return 0;
    if (failures > 6) return MAX_RETRY_DELAY;
    // The sixth failure computes 32, capped to 30.
    return std::min(MAX_RETRY_DELAY, FIRST_RETRY_DELAY * std::pow(2.0, failures - 1));
}
