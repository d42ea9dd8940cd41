// veltron-cli: checks phrases against a vocabulary and converts vocabulary files to and from JSON.
#include "cli_app.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return veltron::cli::RunCli(std::move(args), {std::cin, std::cout, std::cerr});
}
