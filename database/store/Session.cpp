#include "store/Session.h"

namespace DQ {

Session& session() {
    // Destroyed at unload, which also deletes a journal file the caller
    // forgot to clean up with dqDestroySession.
    static Session instance;
    return instance;
}

void Session::clearParamTags() {
    for (unsigned& t : standard_) t = 0;
}

} // namespace DQ

DQ_API unsigned int dqGetParamTag(int number) { return DQ::session().paramTag(number); }
