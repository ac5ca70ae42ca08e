// orvane-cli: runs one subcommand, named by the first argument.
#include "Commands.h"

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

// Commands are listed in usage in this order. A new command needs one entry here, with its runner
// and its usage line.
constexpr Command kCommands[] = {
    {"dump", runDump,
     "dump [--keep-units] [--dialect D] FILE.nc  print the CL path of an NC program"},
    {"render", runRender,
     "render [options] FILE... -o OUT.png  render programs, models and scenes"},
    {"check", runCheck, "check [options] PROGRAM.nc MODEL...   check a program for collisions"},
};

void usage(std::FILE* out) {
    std::fprintf(out, "usage: orvane-cli COMMAND [ARGS]   (COMMAND --help for its options)\n");
    for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        // Exit status 2 marks a usage complaint, as it does in the subcommands.
        return 2;
    }
    if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
        usage(stdout);
        return 0;
    }
    for (const Command& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "orvane-cli: unknown command '%s' (try --help)\n", argv[1]);
    return 2;
}
