// A JSON document tree built from the stream reader's events, one whole value at a time.
#pragma once

#include "jsonio/json_reader.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veltron {

// Keys stay in the order written, so documents read like the files they describe.
using TJson = nlohmann::ordered_json;

// Builds a document tree from the reader's events, one whole value at a time: once the events of a
// value are all in, Complete() is true and Take() hands the value over and starts afresh.
// NOLINTNEXTLINE(bugprone-exception-escape): the implicit destructor only looks throwing (the JSON value's)
class TJsonTreeBuilder : public TJsonConsumer {
public:
    void Consume(TJsonEvent& event) override;
    [[nodiscard]] bool Complete() const noexcept { return complete_; }
    [[nodiscard]] TJson Take();

private:
    static TJson ScalarOf(const TJsonEvent& event);
    TJson& Put(TJson value);

    TJson root_;
    std::vector<TJson*> open_; // the containers being filled, outermost first
    std::string key_;
    bool complete_ = false;
};

} // namespace veltron
