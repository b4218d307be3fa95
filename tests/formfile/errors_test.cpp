// Malformed form files: each is rejected with one message naming the file, the line and
// column, the thing that failed and why; and no input makes the loader crash.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/form.h"
#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"

namespace {

using namespace rt;

// The message loading `text` fails with, or "(loaded)".
std::string loadError(std::string_view text) {
  // Clock, runtime and form are new for each call, so no name or picture left by one case can
  // change the message of the next. They are destroyed in reverse order, the form first, so the
  // objects passed to it outlive it.
  VirtualClock clock;
  Runtime runtime(clock);
  Form form(runtime, "Test", "/tmp/Test.form", 1);
  try {
    loadFormText(form, text, "Test.form", "/tmp");
  } catch (const Error& e) {
    // Only rt::Error is turned into a message. Another exception type passes through and fails the
    // test as an unexpected exception.
    return e.what();
  }
  // This text has no "Test.form:" prefix, so a case that loads by mistake cannot match its
  // expected message, and the failure shows what happened.
  return "(loaded)";
}

// A form whose page "P" holds `objects`, starting on line 2.
std::string form(const std::string& objects) {
  return "{\"size\": [3000, 3000], \"pages\": [{\"name\": \"P\", \"size\": [3000, 3000], \"objects\": [\n" + objects +
         "\n]}]}";
}

// A box "b" with `extra` members after its required ones.
std::string box(const std::string& extra) {
  // `extra` has to bring its own leading comma, as in `, "visible": true`, because it is pasted
  // straight after the last required member. The closing brace is added here, so `extra` must
  // leave the object open.
  return R"({"kind": "box", "name": "b", "position": [0, 0], "size": [10, 10])" + extra + "}";
}
// Works like box(), with the same rule for the leading comma, for the keys a box refuses, such as
// "font", "runs" and "align".
std::string text(const std::string& extra) {
  return R"({"kind": "text", "name": "t", "position": [0, 0], "size": [10, 10])" + extra + "}";
}
// `picture` is the whole JSON value of "Pic". Everything around it is a minimal form on a single
// line, so the picture is the only part that can be at fault.
std::string withPicture(const std::string& picture) {
  return R"({"size": [10, 10], "pictures": {"Pic": )" + picture + R"(}, "pages": [{"size": [1, 1]}]})";
}

// `text` holds one '@' where the message should point; it is taken out before loading.
struct Case {
  // Becomes the last part of the gtest name, so it must be unique in the table and made of letters
  // and digits only.
  std::string name;
  // Only the first '@' is looked for and removed. A second one would stay in the text and be
  // loaded as part of it.
  std::string text;
  std::string message;  // what follows "Test.form:line:col: "
};

// gtest calls this when it describes a parameter. Printing just the name keeps the output
// readable, since some texts run to a million bytes and more.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string location(const std::string& marked) {
  const std::size_t at = marked.find('@');
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (marked[i] == '\n') {
      ++line;
      // The next line begins just after the newline, so the newline itself still counts as part of
      // the line it ends.
      lineStart = i + 1;
    }
  }
  // The marker stands directly before the byte it points at. Once it is removed that byte moves
  // into its index, so the place worked out on the marked text also holds for the text that is
  // loaded.
  return "Test.form:" + std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

// Works on its own copy, because the case's text is needed again with its marker for location().
// Without a marker, erase would be called with npos and throw std::out_of_range.
std::string unmarked(std::string marked) { return marked.erase(marked.find('@'), 1); }

// Builds the whole table: first the cases short enough to write out, then those that need a loop.
// Each text should break one rule, or break the rule under test before the others, since the
// loader reports a single error and the comparison is exact.
std::vector<Case> cases() {
  std::vector<Case> c = {
      // -- Syntax --
      {"TrailingComma", R"({"size": [10, 10],@})", "syntax error: unexpected '}'; expected string literal"},
      {"EmptyFile", "@", "syntax error: unexpected end of input; expected '[', '{', or a literal"},
      {"UnterminatedString", R"({"title": "abc@)",
       "syntax error: invalid string: missing closing quote; last read: '\"abc'"},
      {"MissingColonOnLaterLine", form("{\"kind\": \"box\",\n  \"name\" @1}"),
       "syntax error: unexpected number literal; expected ':'"},
      {"LongEchoCutShort", R"({"title": ")" + std::string(100, 'x') + "@",
       "syntax error: invalid string: missing closing quote; last read: '..." + std::string(40, 'x') + "'"},
      {"TrailingGarbage", R"({"size": [1, 1], "pages": [{"size": [1, 1]}]} @x)",
       "syntax error: invalid literal; last read: '1]}]} x'; expected end of input"},
      {"TrailingValue", R"({"size": [1, 1], "pages": [{"size": [1, 1]}]}
 @{})",
       "syntax error: unexpected '{'; expected end of input"},
      {"NulAfterTheValue", std::string(R"({"size": [1, 1], "pages": [{"size": [1, 1]}]}@)") + '\0' + " garbage",
       "syntax error: NUL byte"},
      {"NulInsideAString",
       std::string(R"({"title": "a@)") + '\0' + R"(b", "size": [1, 1], "pages": [{"size": [1, 1]}]})",
       "syntax error: NUL byte"},

      // -- Keys --
      {"UnknownKey", form(box(R"(, @"colour": "Black")")), R"(object "b": unknown key "colour")"},
      {"UnknownFormKey", R"({"size": [10, 10], @"colour": 1, "pages": []})", R"(unknown key "colour")"},
      {"UnknownPageKey", R"({"size": [1, 1], "pages": [{"size": [1, 1], @"kind": "page"}]})",
       R"(page "#Page1": unknown key "kind")"},
      {"KeyOfAnotherKind", form(text(R"(, @"picture": "Pic")")), R"(object "t": "picture" does not apply to a text)"},
      {"LetteringOnBox", form(box(R"(, @"font": {"bold": true})")), R"(object "b": "font" does not apply to a box)"},
      {"RepeatedKey", form(box(R"(, @"size": [1, 1])")), R"(object "b": repeated key "size")"},
      {"MissingKind", form(R"(@{"name": "b", "position": [0, 0], "size": [1, 1]})"),
       R"(object "b": missing key "kind")"},
      {"MissingKindUnnamed", form(R"({"kind": "box", "position": [0, 0], "size": [1, 1]},
@{"position": [0, 0]})"),
       R"(page "P": object 2: missing key "kind")"},
      {"MissingPositionGetsAutoName", form(R"(@{"kind": "box", "size": [1, 1]})"),
       R"(object "#Box1": missing key "position")"},
      {"MissingSize", form(R"(@{"kind": "text", "name": "t", "position": [0, 0]})"),
       R"(object "t": missing key "size")"},
      {"MissingFormSize", R"(@{"pages": [{"size": [1, 1]}]})", R"(missing key "size")"},
      {"MissingPages", R"(@{"size": [1, 1]})", R"(missing key "pages")"},
      {"NoPages", R"({"size": [1, 1], "pages": @[]})", R"("pages" must hold at least one page)"},
      {"MissingPageSize", R"({"size": [1, 1], "pages": [@{"name": "P"}]})", R"(page "P": missing key "size")"},

      // -- Types --
      {"BoolAsString", form(box(R"(, "visible": @"yes")")),
       R"(object "b": "visible" must be true or false, not a string)"},
      {"PositionAsNumber", form(R"({"kind": "box", "name": "b", "position": @5, "size": [1, 1]})"),
       R"(object "b": "position" must be [x, y], not a whole number)"},
      {"PositionOfThree", form(R"({"kind": "box", "name": "b", "position": @[1, 2, 3], "size": [1, 1]})"),
       R"(object "b": "position" must be [x, y], not 3 values)"},
      {"FractionalSize", form(R"({"kind": "box", "name": "b", "position": [0, 0], "size": [@1.5, 2]})"),
       R"(object "b": "size" width must be a whole number, not a fractional number)"},
      {"NameAsNumber", form(R"({"kind": "box", "name": @7, "position": [0, 0], "size": [1, 1]})"),
       R"(page "P": object 1: "name" must be a string, not a whole number)"},
      {"KindAsNumber", form(R"({"kind": @1, "name": "b", "position": [0, 0], "size": [1, 1]})"),
       R"(object "b": "kind" must be a string, not a whole number)"},
      {"PageNotAnObject", R"({"size": [1, 1], "pages": [@5]})", R"(page 1: must be an object, not a whole number)"},
      {"ObjectNotAnObject", form(R"(@"b")"), R"(page "P": object 1: must be an object, not a string)"},
      {"ObjectsNotAnArray", form(box(R"(, "objects": @{})")),
       R"(object "b": "objects" must be an array, not an object)"},
      {"RunFontFieldWrongType", form(text(R"(, "runs": [{"text": "a", "font": {"bold": @1}}])")),
       R"(object "t": run 1: font: "bold" must be true or false, not a whole number)"},
      {"RunNotAnObject", form(text(R"(, "runs": [{"text": "a"}, @"b"])")),
       R"(object "t": run 2: must be an object, not a string)"},
      {"RunWithoutText", form(text(R"(, "runs": [@{"color": "Black"}])")), R"(object "t": run 1: missing key "text")"},
      {"RunUnknownKey", form(text(R"(, "runs": [{"text": "a", @"colour": "Black"}])")),
       R"(object "t": run 1: unknown key "colour")"},
      {"TextAndRuns", form(text(R"(, "text": "a", @"runs": [])")),
       R"(object "t": "text" and "runs" cannot both be given)"},
      {"BadAlign", form(text(R"(, "align": @"right")")),
       R"(object "t": "align" must be "left" or "center", not "right")"},
      {"FitAsNumber", form(text(R"(, "fit": @585)")),
       R"(object "t": "fit" must be true, false or the name of a group, not a whole number)"},
      {"FitEmptyGroup", form(text(R"(, "fit": @"")")), R"(object "t": "fit" names an empty group)"},
      {"FitOnAField", form(R"({"kind": "field", "name": "f", "position": [0, 0], "size": [1, 1], @"fit": true})"),
       R"(object "f": "fit" does not apply to a field)"},
      {"LineWithoutShape", form(R"(@{"kind": "line", "name": "l", "position": [0, 0], "size": [1, 1]})"),
       R"(object "l": missing key "line")"},
      {"LineEndAsString",
       form(
           R"({"kind": "line", "name": "l", "position": [0, 0], "size": [1, 1], "line": {"from": [0, 0], "to": @"1,1"}})"),
       R"(object "l": line: "to" must be [x, y], not a string)"},
      {"UnsupportedFormat", R"({"format": @2, "size": [1, 1], "pages": [{"size": [1, 1]}]})",
       "unsupported format 2 (this runtime reads format 1)"},
      {"EmptyLibrary", R"({"library": @"", "size": [1, 1], "pages": [{"size": [1, 1]}]})", R"("library" is empty)"},

      // -- Names --
      {"DuplicateNameAnyCase",
       form(box("") + ",\n" + R"({"kind": "box", "name": @"B", "position": [0, 0], "size": [1, 1]})"),
       R"(object "B": name already used by another object in "P")"},
      {"DuplicatePageName",
       R"({"size": [1, 1], "pages": [{"name": "P", "size": [1, 1]}, {"name": @"p", "size": [1, 1]}]})",
       R"(page "p": name already used by another object in "#Form1")"},
      {"NameWithDot", form(R"({"kind": "box", "name": @"a.b", "position": [0, 0], "size": [1, 1]})"),
       R"(page "P": object 1: name "a.b" must not contain ".")"},
      {"EmptyName", form(R"({"kind": "box", "name": @"", "position": [0, 0], "size": [1, 1]})"),
       R"(page "P": object 1: "name" must be 1 to 255 characters long)"},
      {"ErrorNamesTheNestedObject",
       form(
           box(R"(, "objects": [{"kind": "box", "name": "inner", "position": [0, 0], "size": [1, 1], @"colour": 1}])")),
       R"(object "inner": unknown key "colour")"},
      {"ErrorNamesTheAutomaticName", form(R"({"kind": "box", "position": [0, 0], "size": [1, 1]},
{"kind": "box", "position": [0, 0], "size": [1, 1], "fill": @"Grey"})"),
       R"(object "#Box2": unknown colour "Grey")"},

      // -- Ranges and vocabularies --
      {"PositionOutOfRange", form(R"({"kind": "box", "name": "b", "position": [@2000000, 0], "size": [1, 1]})"),
       R"(object "b": "position" x 2000000 is out of range (-1000000 to 1000000))"},
      {"NegativeSize", form(R"({"kind": "box", "name": "b", "position": [0, 0], "size": [10, @-1]})"),
       R"(object "b": "size" height -1 is out of range (0 to 1000000))"},
      {"BeyondSixtyFourBits",
       form(R"({"kind": "box", "name": "b", "position": [@18446744073709551615, 0], "size": [1, 1]})"),
       R"(object "b": "position" x 18446744073709551615 is out of range (-1000000 to 1000000))"},
      {"BeyondAnyInteger",
       form(R"({"kind": "box", "name": "b", "position": [@100000000000000000000, 0], "size": [1, 1]})"),
       R"(object "b": "position" x 100000000000000000000 is out of range (-1000000 to 1000000))"},
      {"FrameTooThick", form(box(R"(, "frame": {"style": "SolidFrame", "thickness": @5000})")),
       R"(object "b": frame: "thickness" 5000 is out of range (0 to 1000))"},
      {"FontTooSmall", form(text(R"(, "font": {"size": @0})")),
       R"(object "t": font: "size" 0 is out of range (1 to 500))"},
      {"UnknownColour", form(box(R"(, "fill": @"Grey")")), R"(object "b": unknown colour "Grey")"},
      {"RgbPartTooBig", form(text(R"(, "color": @"300,0,0")")), R"(object "t": unknown colour "300,0,0")"},
      {"UnknownFrameStyle", form(box(R"(, "frame": {"style": @"Dotted"})")),
       R"(object "b": frame: unknown frame style "Dotted")"},
      {"FrameWithoutStyle", form(box(R"(, "frame": @{"color": "Black"})")),
       R"(object "b": frame: missing key "style")"},
      {"UnknownKind", form(R"({"kind": @"circle", "name": "b", "position": [0, 0], "size": [1, 1]})"),
       R"(object "b": unknown kind "circle" (box, text, field, bitmap, button or line))"},
      {"PageIsNoObjectKind", form(R"({"kind": @"page", "position": [0, 0], "size": [1, 1]})"),
       R"(page "P": object 1: unknown kind "page" (box, text, field, bitmap, button or line))"},

      // -- Pictures --
      {"UnknownPicture",
       form(R"({"kind": "bitmap", "name": "bm", "position": [0, 0], "size": [1, 1], "picture": @"Nope"})"),
       R"(object "bm": unknown picture "Nope")"},
      {"PictureRowTooShort", withPicture(R"({"palette": {".": "Gray"}, "rows": ["...", @".."]})"),
       R"(picture "Pic": row 2 has 2 characters, not 3 like row 1)"},
      {"PictureCharacterNotInPalette", withPicture(R"({"palette": {".": "Gray"}, "rows": ["...", @".x."]})"),
       R"(picture "Pic": row 2, column 2: "x" is not in the palette)"},
      {"PictureWithoutRows", withPicture(R"({"palette": {".": "Gray"}, "rows": @[]})"),
       R"(picture "Pic": "rows" must hold 1 to 4096 rows, not 0)"},
      {"PictureRowNotString", withPicture(R"({"palette": {".": "Gray"}, "rows": [@3]})"),
       R"(picture "Pic": row 1 must be a string, not a whole number)"},
      {"PaletteKeyTooLong", withPicture(R"({"palette": {@"ab": "Gray"}, "rows": ["a"]})"),
       R"(picture "Pic": palette key "ab" must be one printable ASCII character)"},
      {"PaletteColourUnknown", withPicture(R"({"palette": {".": @"Grey"}, "rows": ["."]})"),
       R"(picture "Pic": unknown colour "Grey")"},
      {"EmptyPalette", withPicture(R"({"palette": @{}, "rows": ["."]})"), R"(picture "Pic": the palette is empty)"},
      {"PictureMissingRows", withPicture(R"(@{"palette": {".": "Gray"}})"), R"(picture "Pic": missing key "rows")"},
      {"PictureNameRepeatedAnyCase",
       R"({"size": [1, 1], "pictures": {"Pic": {"palette": {".": "Gray"}, "rows": ["."]}, @"PIC": {"palette": {".": "Gray"}, "rows": ["."]}}, "pages": [{"size": [1, 1]}]})",
       R"(picture "PIC": repeated picture name)"},
      {"TextTooLong", form(text(R"(, "text": @")" + std::string(65537, 'x') + "\"")),
       R"(object "t": a text of 65537 bytes is longer than the 65536 bytes an object holds)"},
      {"FieldTextTooLong",
       form(R"({"kind": "field", "name": "f", "position": [0, 0], "size": [10, 10], "text": @")" +
            std::string(4097, 'x') + "\"}"),
       R"(object "f": a text of 4097 bytes is longer than the 4096 bytes a field holds)"},
      {"RunsTooLongTogether",
       form(text(R"(, "runs": [{"text": ")" + std::string(40000, 'x') + R"("}, @{"text": ")" + std::string(30000, 'y') +
                 "\"}]")),
       R"(object "t": run 2: a text of 70000 bytes is longer than the 65536 bytes an object holds (the runs together))"},
      {"PictureTooWide", withPicture(R"({"palette": {".": "Gray"}, "rows": [@")" + std::string(4097, '.') + "\"]}"),
       R"(picture "Pic": row 1 must be 1 to 4096 characters long, not 4097)"},
  };
  // Generated: too many rows, objects nested too deep, JSON nested too deep, too many values.
  std::string rows;
  // 4097 rows is one more than a picture may have. Each row is one character wide, so the picture
  // has just 4097 pixels and the limit on pixels cannot be the one that fails. The first row gets
  // no comma before it.
  for (int i = 0; i < 4097; ++i) rows += i ? ", \".\"" : "\".\"";
  // The marker is on the opening bracket, since the number of rows is a fault of the array and not
  // of any single row.
  c.push_back({"PictureTooTall", withPicture(R"({"palette": {".": "Gray"}, "rows": @[)" + rows + "]}"),
               R"(picture "Pic": "rows" must hold 1 to 4096 rows, not 4097)"});

  // 1025 rows of 1024 characters make 1049600 pixels, one row more than the 1048576 allowed. Width
  // and height are both well under 4096, so neither of those limits can hide the one on the area.
  std::string square;
  for (int i = 0; i < 1025; ++i) square += (i ? ", \"" : "\"") + std::string(1024, '.') + "\"";
  c.push_back({"PictureWithTooManyPixels", withPicture(R"({"palette": {".": "Gray"}, "rows": @[)" + square + "]}"),
               R"(picture "Pic": a picture of 1024x1025 pixels is larger than the 1048576 pixels a picture holds)"});

  std::string nested = "{}";
  // Builds from the inside out: level 65 is made first, and each pass wraps the text so far in the
  // object one level up, ending with "n1" as the outermost. Each level adds two JSON levels, an
  // object and its array. With the four around them that makes 65 * 2 + 4 = 134, below the JSON
  // limit of 200, so it is the limit on objects that is reached.
  for (int level = 65; level >= 1; --level) {
    // The error is expected at the "objects" array of "n64", the deepest object allowed, because
    // that array holds the object at level 65.
    const std::string marker = level == 64 ? "@" : "";
    std::string object = R"({"kind": "box", "name": "n)" + std::to_string(level);
    object += R"(", "position": [0, 0], "size": [1, 1], "objects": )";
    // The innermost object gets an empty array. The others hold exactly one child, the object
    // built in the pass before.
    object += marker + "[" + (level == 65 ? "" : nested) + "]}";
    nested = std::move(object);
  }
  c.push_back({"ObjectsNestedTooDeep", form(nested), R"(object "n64": objects nested deeper than 64 levels)"});

  // The document's own brace is level 1 and the 199 brackets bring it to 200, so the marked
  // bracket is the first one too deep. The arrays are not all closed, so the limit has to be
  // reported as soon as that bracket is met; a parser that read on would give a syntax error
  // instead.
  c.push_back({"JsonNestedTooDeep", R"({"size": [1, 1], "title": )" + std::string(199, '[') + "@[" + "]}",
               "nesting deeper than 200 levels"});

  // Before the title's items come 5 values (the document, "size" and its two numbers, the
  // array itself), so item 999995 is value 1000001.
  std::string many = R"({"size": [1, 1], "title": [)";
  // Items count from 0, so item i is value i + 6, and 999995 + 6 = 1000001. The marker goes after
  // the comma, on the digit itself. Four more items follow, which shows that the first value over
  // the limit is reported and not the end of the list.
  for (int i = 0; i < 1'000'000; ++i) many += i == 999'995 ? ",@0" : (i ? ",0" : "0");
  // An array for a title and a form without pages are wrong too. The expected message therefore
  // also pins down the order: values are counted while the JSON is read, before any key is
  // checked.
  c.push_back({"TooManyValues", many + "]}", "more than 1000000 values"});
  return c;
}

// Adds no state of its own; it only ties the parameter type to the test below.
class Malformed : public ::testing::TestWithParam<Case> {};

// Loads the text without its marker and compares the complete message, so a wrong column, a
// missing object name or additional words all fail the case.
TEST_P(Malformed, IsRejectedWithPlaceAndReason) {
  const Case& c = GetParam();
  // This has to stop the test, not just record a failure, because location() and unmarked() both
  // rely on the marker being there.
  ASSERT_NE(c.text.find('@'), std::string::npos) << "the case needs a marker";
  EXPECT_EQ(loadError(unmarked(c.text)), location(c.text) + ": " + c.message);
}

// The last argument takes the test name from the case, so one case can be picked with a filter
// such as FormFile/Malformed.IsRejectedWithPlaceAndReason/EmptyFile. The table is built before any
// test runs.
INSTANTIATE_TEST_SUITE_P(FormFile, Malformed, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Stands apart from the table because this message has no line and column, which location() would
// always add.
TEST(FormFileLimits, TextOverSixteenMegabytesIsRefusedUnread) {
  // One byte above 16 * 1024 * 1024 = 16777216. Parsed, a text of spaces alone would be a syntax
  // error with a place, so the expected message proves that the size is checked first.
  const std::string huge(16 * 1024 * 1024 + 1, ' ');
  EXPECT_EQ(loadError(huge), "Test.form: file is larger than 16777216 bytes");
}

// -- Robustness ----------------------------------------------------------------------------

std::string documentedExample() {
  // DP_DOCS_DIR is a string literal joined to the file name when compiled. If the file cannot be
  // opened, `doc` stays empty, the searches find nothing and the result is an empty string.
  std::ifstream in(DP_DOCS_DIR "/form-files.md");
  std::stringstream s;
  s << in.rdbuf();
  const std::string doc = s.str();
  const std::size_t heading = doc.find("## A complete example");
  // Searching from the heading passes over any JSON blocks that come earlier in the document.
  const std::size_t open = doc.find("```json\n", heading);
  // The opening fence with its newline is 8 characters long. Starting after it keeps the search
  // from finding the opening fence again as the closing one.
  const std::size_t close = doc.find("```", open + 8);
  // One check after all three searches is enough: a search that starts from a missing position
  // still returns, and the missing position is caught here.
  if (heading == std::string::npos || open == std::string::npos || close == std::string::npos) return "";
  return doc.substr(open + 8, close - open - 8);
}

// Every cut and many single-byte corruptions of a good file either load or fail with
// an rt::Error that names the file; nothing else escapes and nothing crashes.
TEST(FormFileRobustness, CutOrCorruptedFilesFailCleanly) {
  const std::string good = documentedExample();
  // An empty example would give both loops below nothing to do, and the test would pass without
  // trying a single text.
  ASSERT_FALSE(good.empty());
  // Loads one text into a fresh form. Loading without an error is accepted, since many changed
  // bytes, such as a letter within a string, leave a good file.
  auto check = [](const std::string& text) {
    VirtualClock clock;
    Runtime runtime(clock);
    Form form(runtime, "Example", "/tmp/Example.form", 1);
    try {
      loadFormText(form, text, "Example.form", "/tmp");
    } catch (const Error& e) {
      // rfind with position 0 can only match at the very start, so this is a test for the prefix.
      // Only the file name is required, because not every message has a line and column.
      EXPECT_EQ(std::string(e.what()).rfind("Example.form:", 0), 0u) << e.what();
    } catch (...) {
      // Reports any other exception along with the text that caused it and lets the loops go on.
      // Uncaught, it would end the test at the first such text.
      ADD_FAILURE() << "not an rt::Error for: " << text;
    }
  };
  // Runs from the empty text up to the one that lacks just its last byte. The complete example is
  // not among these cuts.
  for (std::size_t n = 0; n < good.size(); ++n) check(good.substr(0, n));
  for (std::size_t i = 0; i < good.size(); ++i) {
    // These bytes open a string or an object, close an array, continue or start a number, begin an
    // escape, separate items, or are a NUL. Each one is put at each position, so an example of
    // 3000 bytes would mean 24000 loads; a longer list makes the test slower in proportion.
    for (char c : {'"', '{', ']', '9', '-', '\\', ',', '\0'}) {
      // Starts again from the good text each time, so one byte at most differs. Where the byte
      // already was `c`, the text is unchanged.
      std::string bad = good;
      bad[i] = c;
      check(bad);
    }
  }
}

}  // namespace
