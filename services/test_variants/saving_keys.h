#pragma once
// The key names under which the variant manager keeps the variants in the key-value store. They are
// taken from DataManagerMM::Instance (its CurrentABTestVersion and PreviousABTestVersion) the first
// time they are read, and kept while that manager stays the instance; before any manager exists they
// read empty and nothing is kept.
#include <string>

class SavingKeys {
public:
    static const std::string& KEY_CURRENT_TEST();
    static const std::string& KEY_PREVIOUS_TEST();
};
