// The shared library binds by name: every dq export of the public header is
// a dynamic symbol with C linkage, and nothing else is exported but the
// members of the gq classes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kLibrary = std::string(ORVANE_BIN_DIR) + "/libkorvex.so";

// The names of every DQ_API declaration in korvex.h.
std::set<std::string> declaredExports() {
    std::ifstream in(std::string(ORVANE_TEST_DIR) + "/../../korvex.h");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::set<std::string> names;
    std::regex decl(R"(DQ_API[^;{(]*?\b(dq\w+)\s*\()");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), decl); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(Exports, EveryDeclaredDqFunctionBindsByItsCName) {
    std::set<std::string> names = declaredExports();
    // The header's store, journal, list, NC reader and trace exports at least.
    ASSERT_GE(names.size(), 60u);
    for (const char* must :
         {"dqCreateSession", "dqDoToMark", "dqSetColorListElems", "dqChangeLinedString",
          "dqCreateCLFromNCFile", "dqGetCLTracePoint", "dqGetCLCutterShiftType"})
        EXPECT_TRUE(names.count(must)) << must << " not found in korvex.h";

    void* lib = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(lib, name.c_str()), nullptr);
    }
    EXPECT_EQ(dlsym(lib, "_ZN2DQ7sessionEv"), nullptr); // DQ::session()
    EXPECT_EQ(dlsym(lib, "_ZN2DQ9classSizeEjPKv"), nullptr);

    // A session made through the shared library works on its own.
    auto create = reinterpret_cast<void (*)()>(dlsym(lib, "dqCreateSession"));
    auto highest = reinterpret_cast<unsigned (*)()>(dlsym(lib, "dqGetHighestTag"));
    auto destroy = reinterpret_cast<void (*)()>(dlsym(lib, "dqDestroySession"));
    create();
    EXPECT_GE(highest(), 34u);
    destroy();
    EXPECT_EQ(highest(), 0u);
    dlclose(lib);
}

TEST(Exports, NothingElseIsExported) {
    std::string cmd = "nm -D --defined-only '" + kLibrary + "' 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[4096];
    int symbols = 0;
    // Members, vtables and type information of the gq classes.
    const std::regex gqSymbol(R"(^_Z(N|NK|TV|TI|TS)[0-9]+gqC)");
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream words(line);
        std::string address, type, name;
        if (!(words >> address >> type >> name)) continue;
        ++symbols;
        bool dq = name.rfind("dq", 0) == 0;
        bool gqMember = std::regex_search(name, gqSymbol);
        EXPECT_TRUE(dq || gqMember) << "unexpected export " << name;
    }
    int status = pclose(p);
    if (symbols == 0) GTEST_SKIP() << "nm not available (status " << status << ")";
}

} // namespace
