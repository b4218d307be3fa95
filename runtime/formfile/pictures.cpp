/*
 * Builds pictures from their JSON description and keeps them under lower-case names for lookup.
 * For each entry the palette is read first, because the rows are then turned into pixels by
 * looking up each character in it. Faults go to scope.fail with the byte offset of the offending
 * key or value; the code after such a call relies on it not returning.
 */
#include "runtime/formfile/pictures.h"

#include <array>
#include <optional>

#include "runtime/color.h"

namespace rt::formfile {

using Type = JsonNode::Type;

namespace {

using Palette = std::array<std::optional<Color>, 128>;

Palette readPalette(const Scope& scope, const JsonNode& node) {
  Palette palette;
  bool any = false;
  for (const JsonMember& m : node.members) {
    // The size counts bytes, so a UTF-8 letter such as "é" (two bytes) is refused, and an accepted
    // key always indexes within the 128 slots.
    const bool oneChar = m.key.size() == 1 && m.key[0] >= ' ' && m.key[0] <= '~';
    if (!oneChar) scope.fail(m.keyAt, "palette key " + inQuotes(m.key) + " must be one printable ASCII character");
    std::optional<Color>& slot = palette[static_cast<unsigned char>(m.key[0])];
    if (slot) scope.fail(m.keyAt, "repeated palette key " + inQuotes(m.key));
    if (!m.value.is(Type::String)) {
      scope.fail(m.value.at,
                 "palette " + inQuotes(m.key) + " must be a colour, not " + std::string(typeName(m.value.type)));
    }
    // `slot` refers into the palette, so this stores the colour; an empty slot means the character
    // is not defined.
    slot = parseColor(m.value.text);
    if (!slot) scope.fail(m.value.at, "unknown colour " + inQuotes(m.value.text));
    any = true;
  }
  if (!any) scope.fail(node.at, "the palette is empty");
  return palette;
}

std::shared_ptr<const Picture> readPicture(const Scope& scope, const JsonNode& node) {
  Fields f(scope, node, "a picture", {"palette", "rows"});
  f.require("palette");
  f.require("rows");
  const Palette palette = readPalette(scope, *f.object("palette"));
  const JsonNode& rows = *f.array("rows");
  const std::size_t height = rows.members.size();
  if (height == 0 || height > kMaxPictureSide) {
    scope.fail(rows.at,
               "\"rows\" must hold 1 to " + std::to_string(kMaxPictureSide) + " rows, not " + std::to_string(height));
  }
  auto picture = std::make_shared<Picture>();
  for (std::size_t y = 0; y < height; ++y) {
    const JsonNode& row = rows.members[y].value;
    const std::string where = "row " + std::to_string(y + 1);
    if (!row.is(Type::String)) scope.fail(row.at, where + " must be a string, not " + std::string(typeName(row.type)));
    // Row 1 fixes the width that later rows must match, and the total size is checked before
    // memory is reserved for the pixels.
    if (y == 0) {
      if (row.text.empty() || row.text.size() > kMaxPictureSide) {
        scope.fail(row.at, where + " must be 1 to " + std::to_string(kMaxPictureSide) + " characters long, not " +
                               std::to_string(row.text.size()));
      }
      picture->width = static_cast<int>(row.text.size());
      picture->height = static_cast<int>(height);
      // Both sides are at most 4096 here, so the product is at most 16,777,216 and fits even a
      // 32-bit long.
      if (static_cast<long>(picture->width) * picture->height > Picture::MaxPixels)
        scope.fail(rows.at, "a picture of " + std::to_string(picture->width) + "x" + std::to_string(height) +
                                " pixels is larger than the " + std::to_string(Picture::MaxPixels) +
                                " pixels a picture holds");
      picture->pixels.reserve(static_cast<std::size_t>(picture->width) * height);
    } else if (row.text.size() != static_cast<std::size_t>(picture->width)) {
      scope.fail(row.at, where + " has " + std::to_string(row.text.size()) + " characters, not " +
                             std::to_string(picture->width) + " like row 1");
    }
    for (std::size_t x = 0; x < row.text.size(); ++x) {
      const auto c = static_cast<unsigned char>(row.text[x]);
      // The bound is tested first, since bytes from 128 up have no slot.
      if (c >= palette.size() || !palette[c]) {
        scope.fail(row.at, where + ", column " + std::to_string(x + 1) + ": " + inQuotes(row.text.substr(x, 1)) +
                               " is not in the palette");
      }
      // Pixels lie row by row from the top: in a picture 3 wide, x = 1, y = 2 is at index 2 * 3 +
      // 1 = 7.
      picture->pixels.push_back(*palette[c]);
    }
  }
  return picture;
}

}  // namespace

std::string foldCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // Only A to Z change, whatever the locale; bytes of non-ASCII letters stay as they are, so "É"
    // and "é" remain different names.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void PictureTable::read(const JsonNode& pictures) {
  for (const JsonMember& m : pictures.members) {
    const Scope scope("picture " + inQuotes(m.key));
    if (m.key.empty() || m.key.size() > kMaxNameLength) {
      scope.fail(m.keyAt, "a picture name must be 1 to " + std::to_string(kMaxNameLength) + " characters long");
    }
    // The folded name is claimed before the picture is read, so "LOGO" after "Logo" is rejected
    // without reading its rows.
    auto [it, added] = byName_.emplace(foldCase(m.key), nullptr);
    if (!added) scope.fail(m.keyAt, "repeated picture name");
    it->second = readPicture(scope, m.value);
  }
}

std::shared_ptr<const Picture> PictureTable::find(std::string_view name) const {
  auto it = byName_.find(foldCase(name));
  return it == byName_.end() ? nullptr : it->second;
}

}  // namespace rt::formfile
