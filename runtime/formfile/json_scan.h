#pragma once
// A fast reader of well-formed JSON into the form reader's tree. It reads a run of plain
// bytes at a time and keeps no token text, where nlohmann's lexer takes each character
// through an iterator; every form file passes here at start-up.

#include <optional>
#include <string_view>

#include "runtime/formfile/json_tree.h"

namespace rt::formfile {

// The tree nlohmann's parser would build from `text` (parseJsonWithNlohmann), or nullopt
// where the scanner declines: at any fault, at a broken limit, and at the rare numbers it
// leaves to that parser (integers beyond 64 bits, reals it cannot read exactly). parseJson
// then reads the text again with that parser, so messages and edge cases stay its own.
std::optional<JsonNode> scanJson(std::string_view text, const JsonLimits& limits = {});

}  // namespace rt::formfile
