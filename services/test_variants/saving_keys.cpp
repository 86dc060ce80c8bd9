/*
 * Serves both store keys from one static copy, refreshed when the instance is a different manager
 * and emptied when there is none.
 */
#include "services/test_variants/saving_keys.h"

#include "services/test_variants/data_manager_mm.h"

#include <memory>

namespace {

struct TakenKeys {
    // Weak, so the kept keys do not prolong the manager's life; once it is gone, lock() gives null
    // and a new manager triggers a fresh copy.
    std::weak_ptr<DataManagerMM> from;  // the manager the keys were taken from
    std::string current;
    std::string previous;
};

const TakenKeys& Keys() {
    static TakenKeys keys;
    const std::shared_ptr<DataManagerMM>& manager = DataManagerMM::Instance;
    if (!manager) {
        keys = {};
    } else if (keys.from.lock() != manager) {
        keys = {manager, manager->CurrentABTestVersion(), manager->PreviousABTestVersion};
    }
    return keys;
}

}  // namespace

const std::string& SavingKeys::KEY_CURRENT_TEST() { return Keys().current; }

const std::string& SavingKeys::KEY_PREVIOUS_TEST() { return Keys().previous; }
