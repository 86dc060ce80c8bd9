#pragma once
// Which version of the online document the server holds, and when the next attempt to send it may go.
//
// Every change (a stored value, a coin change) gets the next serial. A send carries the serial it was
// made from; its success marks that serial as saved and nothing later, so a change made while a send
// is on its way stays unsaved and goes out next. A failure keeps everything unsaved and holds the next
// attempt back for 1 s, then 2 s, 4 s ... up to 30 s; a success ends the back-off. One send at a time,
// so answers can never arrive out of order.
//
// Times are seconds on any steady clock the caller chooses (the data manager uses real time).
#include <cstdint>

class SaveTracker {
public:
    struct Ticket {
        uint64_t serial = 0;  // the last change the send carries
    };

    static constexpr double FIRST_RETRY_DELAY = 1;  // seconds after the first failure
    static constexpr double MAX_RETRY_DELAY = 30;   // seconds; the delay doubles up to this

    // Records a change; returns its serial.
    uint64_t MarkChanged();
    // Records a change that leaves the saved state as it was: clean stays clean, dirty stays dirty.
    void MarkChangedAndSaved();
    // Everything up to now counts as saved (the document is what the server holds).
    void MarkAllSaved() { saved = serial; }

    bool IsDirty() const { return saved != serial; }
    bool InFlight() const { return inFlight; }
    // Dirty, nothing in flight and no back-off running at `now`.
    bool ShouldSend(double now) const { return IsDirty() && !inFlight && now >= retryAt; }

    // A send starts; at most one at a time (asserted).
    Ticket Begin();
    void Succeeded(Ticket ticket);
    void Failed(Ticket ticket, double now);
    // Another request reached the server after the last failure: the back-off ends at `now` (the count of
    // failures stays, so a further failure waits longer again).
    void ServerReachable(double now) {
        if (retryAt > now) retryAt = now;
    }
    // The send ended without saying whether the server stored it; nothing changes but the slot.
    void Cancelled(Ticket ticket) { inFlight = false; }

    uint64_t Serial() const { return serial; }
    uint64_t SavedSerial() const { return saved; }
    int Failures() const { return failures; }
    double RetryAt() const { return retryAt; }
    // The wait after the `failures`-th failure in a row: 1, 2, 4, 8, 16, 30, 30 ... seconds.
    static double RetryDelay(int failures);

private:
    uint64_t serial = 0;  // the latest change
    uint64_t saved = 0;   // the latest change the server confirmed
    bool inFlight = false;
    int failures = 0;    // in a row
    double retryAt = 0;  // no attempt before this time
};
