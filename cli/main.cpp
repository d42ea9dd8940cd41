// veltron-cli: checks phrases against a vocabulary and converts vocabulary files to and from JSON.
#include "cli_app.h"

#include <cstdio>
#include <iostream>
#include <new>

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return veltron::cli::RunCli(std::move(args), {std::cin, std::cout, std::cerr});
    } catch (const std::bad_alloc&) {
        std::fputs("veltron-cli: out of memory\n", stderr);
        return veltron::cli::kExitFailure;
    }
}
