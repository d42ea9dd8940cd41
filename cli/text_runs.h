// What forms and verbs share: every text of the arguments, or else every line of standard input,
// made in turn by a runner, and the ways such a run can fail before it is done.
#pragma once

#include "cli/commands.h"
#include "cli/input_lines.h"

#include <cstddef>
#include <ios>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltron::cli {

// The lines of the input through runner.Make(line, "line N"), blank ones passed over and those
// over the limit refused through runner.RefuseLine; false when the input could not be read.
template <class TRunner> bool MakeInputLines(TRunner& runner, const TStreams& streams) {
    TInputLines lines(streams.In, kMaxPhraseBytes, [&streams] {
        streams.Out.flush();
        return true;
    });
    std::string line;
    try {
        for (std::size_t number = 1;; ++number) {
            const TInputLines::TResult result = lines.Next(line);
            if (result == TInputLines::TResult::End) {
                return true;
            }
            const std::string label = "line " + std::to_string(number);
            if (result == TInputLines::TResult::TooLong) {
                runner.RefuseLine(label + ": " + TooLongPhraseReason());
            } else if (line.find_first_not_of(" \t") != std::string::npos) {
                runner.Make(line, label);
            }
        }
    } catch (const std::ios_base::failure&) {
        return false;
    }
}

// Makes the texts given, or else the input's lines, then flushes the output. False once it has
// said why the run could not go on: unreadable input, an unreadable built-in table, a failed write.
template <class TRunner>
bool MakeEveryText(TRunner& runner, const std::vector<std::string>& texts, const TStreams& streams) {
    try {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            runner.Make(texts[i], "text " + std::to_string(i + 1));
        }
        if (texts.empty() && !MakeInputLines(runner, streams)) {
            streams.Err << "veltron-cli: cannot read standard input\n";
            return false;
        }
    } catch (const std::runtime_error& error) { // the built-in table could not be read
        streams.Err << "veltron-cli: " << error.what() << '\n';
        return false;
    }
    streams.Out.flush();
    if (!streams.Out) {
        streams.Err << "veltron-cli: cannot write to standard output\n";
        return false;
    }
    return true;
}

} // namespace veltron::cli
