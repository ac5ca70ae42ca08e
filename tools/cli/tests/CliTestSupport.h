// Running the built orvane-cli as a child process, with files of its own in
// a temporary folder, for the tests of its subcommands.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace clitest {

namespace fs = std::filesystem;

inline const fs::path kSamples = fs::path(ORVANE_TEST_DIR) / ".." / ".." / ".." / "samples";

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A folder of its own per test (ctest runs the cases side by side),
// removed afterwards.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/ORclitestXXXXXX";
        path_ = mkdtemp(name) ? name : "";
        EXPECT_FALSE(path_.empty());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct CliRun {
    int status = -1;
    std::string out, err;
};

// Runs orvane-cli with the arguments (no shell), stdout and stderr caught in
// files of dir.
inline CliRun runCli(const TempDir& dir, const std::vector<std::string>& args) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        std::vector<char*> argv;
        std::string program = std::string(ORVANE_BIN_DIR) + "/orvane-cli";
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    return CliRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

// An STL of closed boxes, each given by its extent along X, Y and Z.
struct Box {
    double x0, x1, y0, y1, z0, z1;
};
inline std::string boxesStl(const std::vector<Box>& boxes) {
    std::string s = "solid boxes\n";
    auto facet = [&](const double* a, const double* b, const double* c) {
        s += "facet normal 0 0 0\nouter loop\n";
        for (const double* p : {a, b, c})
            s += "vertex " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                 std::to_string(p[2]) + "\n";
        s += "endloop\nendfacet\n";
    };
    for (const Box& b : boxes) {
        double v[8][3];
        for (int i = 0; i < 8; ++i) {
            v[i][0] = i & 1 ? b.x1 : b.x0;
            v[i][1] = i & 2 ? b.y1 : b.y0;
            v[i][2] = i & 4 ? b.z1 : b.z0;
        }
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& q : quads) {
            facet(v[q[0]], v[q[1]], v[q[2]]);
            facet(v[q[0]], v[q[2]], v[q[3]]);
        }
    }
    return s + "endsolid boxes\n";
}

} // namespace clitest
