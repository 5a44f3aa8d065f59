// exit_code -- runs a program and writes the exit code Windows gives for it
// to a file, for the tests that start the real programs under Wine.
//
//   exit_code FILE PROGRAM [ARGUMENTS...]
//
// The exit status of Wine's own process cannot stand for it: once a process
// has ended on Windows' side, Wine's server kills what is left of its Unix
// process if tearing down its libraries (the OpenGL driver's among them)
// takes longer than a moment, as it may on a busy machine, and the status is
// then that of SIGKILL. GetExitCodeProcess gives the code the program ended
// with. FILE gets it in decimal, as a signed number, once the program has
// ended; exit_code itself exits 0, or 2 when the program cannot be started.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: exit_code FILE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // The arguments as the command line had them: words without quotes, the
    // program's path quoted.
    std::string commandLine = std::string("\"") + argv[2] + "\"";
    for (int index = 3; index < argc; ++index) commandLine += std::string(" ") + argv[index];

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "exit_code: cannot start %s (error %lu)\n", argv[2], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    std::FILE* file = std::fopen(argv[1], "wb");  // no carriage return
    if (file == nullptr) return 2;
    std::fprintf(file, "%ld\n", static_cast<long>(static_cast<LONG>(code)));
    return std::fclose(file) == 0 ? 0 : 2;
}
