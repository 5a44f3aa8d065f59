/*
 * Entry point of tessavine-saver: a help option anywhere on the command line prints the usage and
 * exits 0, before any other argument is checked; otherwise the options are parsed and the run's
 * exit code returned.
 */
#include "saver/saver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-help") == 0 || std::strcmp(argv[index], "--help") == 0 ||
            std::strcmp(argv[index], "-h") == 0) {
            std::printf("%s\n", SAVER_USAGE);
            return 0;
        }
    }
    SaverOptions options;
    // An unknown option or bad value exits with 1; ParseSaverOptions has already written the
    // reason and the usage to stderr.
    if (!ParseSaverOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &options)) return 1;
    return SaverMain(options);
}
