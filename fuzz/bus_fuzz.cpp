// Arbitrary bytes as what the session bus sends the status watch once it is logged in,
// cut into messages as the watch cuts them. A message that parses must read whole by its
// signature again, down to its last byte; its texts, shown as a peer's are shown, must
// hold no control character and stay within their bound.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "a11y/bus_message.h"

namespace {

[[noreturn]] void fault(const char* what, std::size_t at) {
  std::fprintf(stderr, "bus fuzz: %s (message at byte %zu)\n", what, at);
  std::abort();
}

void checkShown(std::string_view text, std::size_t at) {
  constexpr std::size_t Limit = 40;
  const std::string shown = a11y::bus::printable(text, Limit);
  if (shown.size() > 4 * Limit + 3) fault("a text shown past its bound", at);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<unsigned char>(shown[i]);
    if (c < 0x20 || c == 0x7f || (c == 0xc2 && i + 1 < shown.size() && (shown[i + 1] & 0xe0) == 0x80))
      fault("a control character shown", at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view bytes = input;
  while (const std::optional<std::size_t> length = a11y::bus::frameLength(bytes)) {
    if (*length == 0 || *length > bytes.size()) break;
    const std::size_t at = input.size() - bytes.size();
    // The message is copied so that a read past it is a read past an allocation.
    const std::string whole(bytes.substr(0, *length));
    bytes.remove_prefix(*length);
    const std::optional<a11y::bus::Message> m = a11y::bus::parse(whole);
    if (!m) continue;
    a11y::bus::BodyReader body(*m);
    std::string_view type = m->signature;
    while (!type.empty())
      if (!body.skip(type)) fault("a body that parsed does not read by its signature", at);
    if (!body.atEnd()) fault("a body that parsed has bytes past its values", at);
    // As the watch reads an error: its first string.
    a11y::bus::BodyReader first(*m);
    if (m->signature.starts_with("s")) {
      const std::optional<std::string_view> text = first.string();
      if (!text) fault("a body that parsed has no first string", at);
      checkShown(*text, at);
    }
    checkShown(m->errorName, at);
  }
  // A login answer is shown as it came.
  checkShown(input.substr(0, input.find("\r\n")), 0);
  return 0;
}
