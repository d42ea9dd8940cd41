// veltron-cli: checks phrases against a vocabulary and converts vocabulary files to and from JSON.
#include "cli/cli_app.h"
#include "cli/commands.h"
#include "platform/console.h"
#include "platform/mapped_file.h"
#include "platform/parallel.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>

int main(int argc, char** argv) {
    // The standard streams keep buffers of their own: input is read a chunk at a time and output
    // goes out in large writes, where the C streams underneath would take a call per character.
    std::ios::sync_with_stdio(false);
    // A command's passes over a big dictionary are many and short: their threads are kept.
    veltron::KeepPartThreads();
    // Every command reads its files once and ends, so a big dictionary stays mapped instead of
    // copied; should another program cut the file short meanwhile, the command ends as for a file
    // it cannot use.
    veltron::EndProcessOnMappedFileFault(veltron::cli::kExitFailure, [](std::string_view message) {
        std::ostringstream text;
        veltron::cli::ReportError(text, message);
        return std::move(text).str();
    });
    try {
        const veltron::TStandardStreamsAsUtf8 utf8Streams;
        // Read through the platform layer, which tells a failed read from the end of the input.
        veltron::TStandardInputBuffer inputBuffer;
        std::istream input(&inputBuffer);
        int status = veltron::cli::RunCli(veltron::Utf8Arguments(argc, argv), {input, std::cout, std::cerr, true});
        std::cout.flush();
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs("veltron-cli: out of memory\n", stderr);
        return veltron::cli::kExitFailure;
    }
}
