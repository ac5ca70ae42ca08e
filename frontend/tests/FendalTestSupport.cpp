/*
 * Helpers shared by the front-end tests: fixture paths, a snapshot and reset of the pending
 * refresh names and pick cycle, and a scan for tags of one class. SessionTest::SetUp starts the
 * view, clears that refresh state and makes a fresh temporary directory; TearDown removes the
 * directory, then destroys the session.
 */
#include "FendalTestSupport.h"

#include <unistd.h>

#include "RefreshList.h"

namespace fendal_testing {

std::string fixture(const std::string& name) {
    return std::string(ORVANE_TEST_DIR) + "/data/" + name;
}

std::vector<unsigned> pendingNames() {
    const FE::RefreshList& list = FE::refreshList();
    // Copies the first count names, so later picks do not change what a test already read.
    return std::vector<unsigned>(list.names, list.names + list.count);
}

void resetRefreshState() {
    FE::refreshList().count = 0;
    FE::pickCycle() = {-1, -1, -1};
}

std::vector<unsigned> tagsOfClass(dqCClassEnum cls) {
    std::vector<unsigned> tags;
    for (unsigned t = 1; t < dqGetHighestTag(); ++t)
        if (dqGetClass(t) == cls) tags.push_back(t);
    return tags;
}

void SessionTest::SetUp() {
    feViewStart(nullptr);
    resetRefreshState();
    std::string pattern = (std::filesystem::temp_directory_path() / "fendal-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer itself, so the same string then names the
    // created directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void SessionTest::TearDown() {
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dqDestroySession();
}

std::string SessionTest::tempPath(const std::string& name) const { return (dir_ / name).string(); }

std::string SessionTest::copyFixture(const std::string& fixtureName, const std::string& as) const {
    std::filesystem::path target = dir_ / as;
    // Creates parent folders so `as` may include subdirectories; copy_file throws if the target
    // already exists.
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(fixture(fixtureName), target);
    return target.string();
}

} // namespace fendal_testing
