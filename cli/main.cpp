// veltron-cli: checks phrases against a vocabulary and converts vocabulary files to and from JSON.
#include "cli/cli_app.h"

#include <cstdio>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    // The standard streams keep buffers of their own: input is read a chunk at a time and output
    // goes out in large writes, where the C streams underneath would take a call per character.
    std::ios::sync_with_stdio(false);
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return veltron::cli::RunCli(std::move(args), {std::cin, std::cout, std::cerr});
    } catch (const std::bad_alloc&) {
        std::fputs("veltron-cli: out of memory\n", stderr);
        return veltron::cli::kExitFailure;
    }
}
