#pragma once
#include <string_view>

#include "record/JsonParse.h"

namespace vorn::rec {

// A quick check of a JSON object's text in one pass over its bytes, for a text that is passed on and not read
// (a frame the cluster head relays). True only for a text that parseJsonText reads as an object, with
// `onMember` called for each member of the root with its value's text as it stands (a string with its
// quotes). False for everything it does not vouch for: malformed text, but also what is valid and rare —
// a member name with an escape, a \u escape, a number with an exponent or of more than 24 characters,
// nesting past 64 levels, an object of more than 64 members — which the caller checks with the full reader,
// as it does a text that is malformed, so that the full reader's error names the fault.
bool quickCheckObject(std::string_view text, FunctionRef<void(std::string_view key, std::string_view value)> onMember);

}  // namespace vorn::rec
