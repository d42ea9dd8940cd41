// The one error of the JSON documents, shared by the reader (text that is not JSON) and the model
// (a document that does not describe a vocabulary).
#pragma once

#include <stdexcept>

namespace veltron {

// A document that is not JSON or does not describe a vocabulary. what() starts with the place of
// the fault when there is one: "templates[2].elements[0].code: expected an integer from 0 to 255".
class TJsonModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace veltron
