// The fast JSON scanner against nlohmann's parser, the reference: wherever the scanner
// takes a text it builds the very tree that parser builds (values, offsets, keys), and it
// declines every text that parser refuses, so that the user still reads that parser's
// message.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/formfile/json_scan.h"
#include "runtime/formfile/json_tree.h"

namespace {

using namespace rt::formfile;

// Gives the reference parser the same way of refusing as scanJson, an empty optional, so that the
// tests can compare the two directly. Only SourceError counts as a refusal; any other exception
// reaches gtest and fails the test.
std::optional<JsonNode> reference(std::string_view text, const JsonLimits& limits = {}) {
  try {
    return parseJsonWithNlohmann(text, limits);
  } catch (const SourceError&) {
    return std::nullopt;
  }
}

// The unnamed namespace keeps this type apart from others called Case in the same test program.
struct Case {
  std::string name;
  std::string text;
};
// Prints the name instead of the text, which may hold control characters or bytes that are not
// valid UTF-8.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Texts both readers take: the scanner must build the reference's tree.
class Taken : public testing::TestWithParam<Case> {};

// The reference is checked first: if it refuses the text, the case is in the wrong list, and that
// is no fault of the scanner. Both optionals must hold a tree before they are compared.
TEST_P(Taken, GivesTheReferenceTree) {
  const std::optional<JsonNode> scanned = scanJson(GetParam().text);
  const std::optional<JsonNode> expected = reference(GetParam().text);
  ASSERT_TRUE(expected.has_value());
  ASSERT_TRUE(scanned.has_value()) << "the scanner declined";
  EXPECT_EQ(*scanned, *expected);
}

// The integers run to both ends of the signed 64-bit range. The literal for the byte order mark
// before a number is split in two, because a hex escape takes in all hex digits that follow, and
// "\xBF1" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    JsonScan, Taken,
    testing::Values(Case{"NestedWithOffsets", "{\"a\": [1, {\"b\": null}], \"c\": {}, \"d\": []}"},
                    Case{"EveryWhiteSpace", " \t\r\n{ \"a\"\t:\r\n[ true ,false ] }\n\t "},
                    Case{"RepeatedKeysKeptInOrder", R"({"k": 1, "k": "two", "": 3})"},
                    Case{"ScalarDocument", "  \"alone\"  "},
                    Case{"Integers", "[0, -0, 7, -12, 9223372036854775807, -9223372036854775808]"},
                    Case{"RealsKeepTheirSpelling", "[0.5, -1.25e+3, 1E9, 2e-2, 1.0, 1.7976931348623157e308]"},
                    Case{"SimpleEscapes", R"(["\"\\\/\b\f\n\r\t", "a\u0041\u00e9\u20ac"])"},
                    Case{"EscapedNulAndSurrogatePair", R"(["x\u0000y", "\ud83d\ude00", "\uD834\uDD1E"])"},
                    Case{"Utf8AtEveryLength",
                         "[\"\xC2\xA0 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEF\xBF\xBF \xF0\x90\x80\x80 "
                         "\xF4\x8F\xBF\xBF\", \"\x7F\"]"},
                    Case{"ByteOrderMark", "\xEF\xBB\xBF{\"a\": 1}"},
                    Case{"ByteOrderMarkBeforeANumber",
                         "\xEF\xBB\xBF"
                         "1"}),
    [](const auto& info) { return info.param.name; });

// Texts the reference refuses: the scanner must decline each, whatever it is.
class Refused : public testing::TestWithParam<Case> {};

// Here too the reference comes first, so that a case it has come to accept is reported as such and
// not blamed on the scanner.
TEST_P(Refused, IsDeclined) {
  ASSERT_FALSE(reference(GetParam().text).has_value()) << "the reference took it";
  EXPECT_FALSE(scanJson(GetParam().text).has_value());
}

// NulInString gives its length, 6, because a std::string made from the bare literal would stop at
// the NUL and test an unclosed string instead.
INSTANTIATE_TEST_SUITE_P(
    JsonScan, Refused,
    testing::Values(Case{"Empty", ""}, Case{"TrailingComma", "[1, 2,]"}, Case{"TrailingValue", "{} {}"},
                    Case{"MissingColon", R"({"a" 1})"}, Case{"UnquotedKey", "{a: 1}"}, Case{"SingleQuotes", "['a']"},
                    Case{"UnclosedString", "[\"abc"}, Case{"UnclosedArray", "[1, 2"}, Case{"LeadingZero", "[01]"},
                    Case{"BareMinus", "[-]"}, Case{"PointWithoutDigits", "[1.]"},
                    Case{"ExponentWithoutDigits", "[1e+]"}, Case{"PlusSign", "[+1]"}, Case{"RealOverflow", "[1e400]"},
                    Case{"ShortLiteral", "[tru]"}, Case{"LiteralRunOn", "[nullx]"},
                    Case{"ControlCharacter", "[\"a\tb\"]"}, Case{"UnknownEscape", R"(["\x"])"},
                    Case{"ShortUnicodeEscape", R"(["\u12"])"}, Case{"LoneHighSurrogate", R"(["\ud800x"])"},
                    Case{"LoneLowSurrogate", R"(["\udc00"])"}, Case{"HighThenNoLow", R"(["\ud800\u0041"])"},
                    Case{"Utf8Continuation", "[\"\x80\"]"}, Case{"Utf8Overlong", "[\"\xC0\xAF\"]"},
                    Case{"Utf8OverlongThree", "[\"\xE0\x9F\xBF\"]"}, Case{"Utf8Surrogate", "[\"\xED\xA0\x80\"]"},
                    Case{"Utf8BeyondMax", "[\"\xF4\x90\x80\x80\"]"}, Case{"Utf8LeadF5", "[\"\xF5\x80\x80\x80\"]"},
                    Case{"Utf8Truncated", "[\"\xE2\x82\"]"}, Case{"HalfByteOrderMark", "\xEF\xBB{}"},
                    Case{"NulInString", std::string("[\"a\0\"]", 6)}),
    [](const auto& info) { return info.param.name; });

// Declining does not mean here that the text is bad. The reference takes these numbers, so the
// scanner must step aside and parseJson must still return the reference's tree. The first two
// integers are one past either end of the signed 64-bit range.
TEST(JsonScan, LeavesRareNumbersToTheReference) {
  // Integers beyond 64 bits, and a real too small to hold.
  for (const char* text :
       {"[9223372036854775808]", "[-9223372036854775809]", "[123456789012345678901234567890]", "[1e-400]"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(scanJson(text).has_value());
    // Were the reference to refuse the text, its exception would leave the test and fail it, so
    // this line also shows that the text is accepted.
    EXPECT_EQ(parseJson(text), parseJsonWithNlohmann(text));
  }
}

TEST(JsonScan, DeclinesAtTheLimitsTheReferenceEnforces) {
  // Limits this small let short texts land exactly on a limit and one past it.
  const JsonLimits limits{.maxDepth = 3, .maxValues = 5};
  // Containers count as values too. "[[[1]]]" is 3 deep with 4 values; one more pair of brackets
  // gives depth 4 with 5 values, so only the depth is broken. "[1, 2, 3, 4]" makes 5 values with
  // its array, and a fifth number makes 6.
  for (const auto& [text, within] :
       {std::pair{"[[[1]]]", true}, {"[[[[1]]]]", false}, {"[1, 2, 3, 4]", true}, {"[1, 2, 3, 4, 5]", false}}) {
    SCOPED_TRACE(text);
    // Both readers are held to the same answer, so a limit moved in just one of them fails here.
    EXPECT_EQ(reference(text, limits).has_value(), within);
    EXPECT_EQ(scanJson(text, limits).has_value(), within);
  }
}

// Checks that real files take the fast path. If the scanner declined one, a loader that falls back
// to the reference would still work, only more slowly, and nothing else would show it.
TEST(JsonScan, TakesEveryFormFileOfTheProject) {
  for (const char* file : {"picker/Calpick.form", "demo/Calshow.form", "help/Calhint.form", "tests/render/Sample.form",
                           "tests/folder/forms/FolderNest.form", "examples/hello/Hello.form"}) {
    SCOPED_TRACE(file);
    // Binary mode keeps line ends as they are in the file, so the offsets in the tree refer to the
    // real bytes.
    std::ifstream in(std::string(DP_SOURCE_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open it";
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<JsonNode> scanned = scanJson(text.str());
    ASSERT_TRUE(scanned.has_value()) << "the scanner declined";
    // Calls the parser directly and not through reference(), so a refusal shows up with its own
    // message.
    EXPECT_EQ(*scanned, parseJsonWithNlohmann(text.str()));
  }
}

}  // namespace
