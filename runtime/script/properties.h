#pragma once
// The object properties a script can expect, each with one text form, so that an
// expected value and the object's actual one compare as plain strings.

#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Object;
}

namespace rt::script {

enum class Property {
  Text,
  Value,
  Visible,
  Fill,
  FrameStyle,
  FrameColor,
  FontColor,
  FontStyle,
  FontFace,
  FontSize,
  Align,
  Runs,
  Position,
  Size,
  Title,
  Focus
};

std::optional<Property> parseProperty(std::string_view name);  // "frame.style", any case
std::string_view propertyName(Property p);
// Every property's name, joined by ", ", for the message about an unknown one.
std::string propertyNames();

// The canonical text of `text` as a value of `p` ("192,192,192" -> "Gray",
// "insidE3dframe" -> "Inside3DFrame"); nullopt when it is not one.
std::optional<std::string> canonicalValue(Property p, std::string_view text);
// What a value of `p` looks like, for the message about a bad one.
std::string_view valueKind(Property p);

// The object's property in canonical text. The form's own object stands for its window
// (visible, position, size, title, focus: the form takes keys). Throws rt::Error for a
// title asked of any other object.
std::string actualValue(Property p, const Object& object);

}  // namespace rt::script
