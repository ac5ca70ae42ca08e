// The one session of the process: the store plus the tags of the standard
// elements that the set-up makes.
#pragma once

#include "korvex.h"
#include "store/Database.h"

namespace DQ {

class Session : public Database {
public:
    ~Session() override = default;

    // The standard tag for a dqGetParamTag number, or 0.
    unsigned paramTag(int number) const {
        return number >= 0 && number < kParamSlots ? standard_[number] : 0;
    }
    void setParamTag(dqCParamEnum which, unsigned tag) { standard_[which] = tag; }
    void clearParamTags();

private:
    // Indexed by parameter number; the numbers between the named ones are
    // never set and so answer 0.
    static constexpr int kParamSlots = dqCParamSpindle + 1;
    unsigned standard_[kParamSlots] = {};
};

// The static session every export works on.
Session& session();

} // namespace DQ
