// Reading a session script: lines into tokens, tokens into steps.
#include "runtime/script/script.h"

#include <array>
#include <charconv>

#include "runtime/constants.h"
#include "runtime/object.h"

namespace rt::script {
namespace {

// [SECTION] Tokens ------------------------------------------------------------------------

struct Token {
  std::string text;  // unescaped for quoted tokens
  // Keeps "5" in quotes apart from a bare 5, which callArgument reads as a number.
  bool quoted = false;
  // begin and end, which is one past the last character, let Args::rest cut the original text out
  // of the line.
  std::size_t begin = 0;  // in the line, quotes included
  std::size_t end = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Two values at this bound add up to 2,000,000, far inside int. actionId uses the same bound for
// its offset.
constexpr int MaxCoordinate = 1'000'000;

// A reason for a line that cannot be read; the caller adds the line number.
struct LineError {
  std::string reason;
};

// Splits a line into words and quoted strings. A "#" standing alone as a word starts a
// comment; "#" inside a word does not, since object names such as "#Form1" begin with it.
std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size()) break;
    Token t;
    t.begin = i;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      // Tells a string ended by its quote from one that ran out of line. A backslash as the last
      // character also leaves this false and is reported as an unclosed string.
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          t.text += c;
          continue;
        }
        if (i == line.size()) break;
        switch (char e = line[i++]) {
          case 'n': t.text += '\n'; break;
          case 't': t.text += '\t'; break;
          case '"': t.text += '"'; break;
          case '\\': t.text += '\\'; break;
          default: throw LineError{std::string("unknown escape \"\\") + e + "\" in a string"};
        }
      }
      if (!closed) throw LineError{"string is not closed"};
      // Without this check "a"b would quietly become two words.
      if (i < line.size() && !isBlank(line[i])) throw LineError{"a string must be followed by a space"};
    } else {
      while (i < line.size() && !isBlank(line[i])) t.text += line[i++];
      // Drops the "#" and all that follows: open Main # note gives "open" and "Main". A quoted "#"
      // takes the other branch and stays text.
      if (t.text == "#") break;
    }
    t.end = i;
    tokens.push_back(std::move(t));
  }
  return tokens;
}

// [SECTION] Arguments ----------------------------------------------------------------------

// The words after the action name, taken in order.
class Args {
 public:
  // line must be the one the tokens were cut from, since rest() applies their offsets to it. It is
  // held as a view, so its text has to outlive this object.
  Args(std::string_view line, std::vector<Token> tokens) : line_(line), tokens_(std::move(tokens)) {}

  // Cannot wrap below zero: next_ moves only after peek() has found a word, or straight to the
  // end.
  std::size_t left() const { return tokens_.size() - next_; }
  const Token* peek() const { return next(0); }
  // The word `ahead` places after the next one.
  const Token* next(std::size_t ahead) const {
    return next_ + ahead < tokens_.size() ? &tokens_[next_ + ahead] : nullptr;
  }

  // `what` only names the argument in the message, as in "missing FORM". A quoted token is taken
  // like any other word.
  std::string word(std::string_view what) {
    if (!peek()) throw LineError{"missing " + std::string(what)};
    return tokens_[next_++].text;
  }

  int integer(std::string_view what) {
    std::string w = word(what);
    auto n = toInt(w);
    if (!n) throw LineError{std::string(what) + " must be a whole number, not \"" + w + "\""};
    return *n;
  }

  // A screen coordinate or offset in twips, bounded as form files bound theirs, so that
  // sums of them cannot overflow.
  int coordinate(std::string_view what) {
    int n = integer(what);
    if (n < -MaxCoordinate || n > MaxCoordinate)
      throw LineError{std::string(what) + " must lie within -1000000 to 1000000 twips, not " + std::to_string(n)};
    return n;
  }

  // The rest of the line as written (inner spacing kept), or one quoted string.
  std::string rest(std::string_view what) {
    // For type a   b the text is "a   b". It stops at the last token, which leaves out trailing
    // blanks and a comment. A single quoted string comes back unescaped, but "a" b keeps its
    // quotes and escapes as written.
    if (!peek()) throw LineError{"missing " + std::string(what)};
    const Token& first = tokens_[next_];
    if (first.quoted && left() == 1) {
      ++next_;
      return first.text;
    }
    std::string text(line_.substr(first.begin, tokens_.back().end - first.begin));
    next_ = tokens_.size();
    return text;
  }

  // Called once the action's parser has taken its words, so a surplus word is an error and not
  // silently ignored.
  void end() const {
    if (const Token* t = peek()) throw LineError{"unexpected \"" + t->text + "\" at the end of the line"};
  }

  // The whole text must be the number: "12x", "+5", an empty text and values beyond int give
  // nullopt. Nothing is trimmed, so blanks inside a quoted token make it fail as well.
  static std::optional<int> toInt(std::string_view s) {
    int n = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return n;
  }

 private:
  std::string_view line_;
  std::vector<Token> tokens_;
  std::size_t next_ = 0;
};

// "List.Row" passes; "", ".Row", "List." and "List..Row" do not. Only the shape is checked, not
// whether such an object exists.
std::string objectPath(Args& a) {
  std::string path = a.word("OBJECT");
  std::string_view p = path;
  if (p.empty() || p.front() == '.' || p.back() == '.' || p.find("..") != std::string_view::npos)
    throw LineError{"object \"" + path + "\" has an empty name in it"};
  return path;
}

ObjectRef objectRef(Args& a) {
  ObjectRef r;
  r.form = a.word("FORM");
  r.path = objectPath(a);
  return r;
}

// KEY: a key name with any of the prefixes Shift+, Ctrl+, Alt+. Letters, digits and
// Space type their character unless Ctrl or Alt is held, as on a keyboard.
KeyInput keyFromName(std::string_view spec) {
  KeyInput k;
  std::string_view rest = spec;
  while (true) {
    auto plus = rest.find('+');
    // A "+" in front is not a separator but the key itself: "Ctrl++" sets ctrl and leaves "+" for
    // the key lookup.
    if (plus == std::string_view::npos || plus == 0) break;
    std::string_view mod = rest.substr(0, plus);
    if (sameName(mod, "shift")) k.mods.shift = true;
    else if (sameName(mod, "ctrl")) k.mods.ctrl = true;
    else if (sameName(mod, "alt")) k.mods.alt = true;
    else throw LineError{"unknown modifier \"" + std::string(mod) + "\" (Shift, Ctrl or Alt)"};
    rest.remove_prefix(plus + 1);
  }
  auto vk = keyCodeByName(rest);
  if (!vk) throw LineError{"unknown key \"" + std::string(rest) + "\""};
  k.vk = *vk;
  // With Ctrl or Alt held the key carries no text. Otherwise "A" types "a" and "Shift+A" types
  // "A". A digit types itself only without Shift, since Shift gives that key another character.
  if (!k.mods.ctrl && !k.mods.alt) {
    if (k.vk >= VK_A && k.vk <= VK_A + 25)
      k.text = std::string(1, static_cast<char>(k.mods.shift ? k.vk : k.vk - 'A' + 'a'));
    else if (!k.mods.shift && k.vk >= VK_0 && k.vk <= VK_0 + 9) k.text = std::string(1, static_cast<char>(k.vk));
    else if (k.vk == VK_Space) k.text = " ";
  }
  return k;
}

// The order of the tests decides the type: quoted "5" stays a string, 5 becomes a number, 1/2/1994
// a date and true a Bool. A bare word with a "/" that is no date is an error, so such a text has
// to be quoted.
std::optional<Value> callArgument(Args& a) {
  if (!a.peek()) return std::nullopt;
  // The reference stays valid after word(), which only moves the index and leaves the tokens in
  // place.
  const Token& t = *a.peek();
  std::string w = a.word("ARG");
  if (t.quoted) return Value(w);
  if (w.find('/') != std::string::npos) {
    auto d = Date::tryParse(w);
    if (!d) throw LineError{"\"" + w + "\" is no date (m/d/y)"};
    return Value(*d);
  }
  if (auto n = Args::toInt(w)) return Value(static_cast<long>(*n));
  if (sameName(w, "true")) return Value(true);
  if (sameName(w, "false")) return Value(false);
  return Value(w);
}

// Whether a word after the method is plainly an argument: quoted, a date, a number, or
// true or false. Any other word could be a method name as well.
bool plainlyArgument(const Token& t) {
  // Must accept the same forms as callArgument, or parseCall would take an argument for a method
  // name. A "/" is enough here; callArgument then complains if the date is bad.
  return t.quoted || t.text.find('/') != std::string::npos || Args::toInt(t.text) || sameName(t.text, "true") ||
         sameName(t.text, "false");
}

// call FORM METHOD [ARG], or call FORM OBJECT METHOD [ARG].
Action parseCall(Args& a) {
  CallMethod c;
  c.form = a.word("FORM");
  // After the form, Refresh 5 is a method and its argument, because 5 is plainly one. List Clear
  // is taken as object and method but marked as open to the other reading. With three or more
  // words the first is surely the object.
  if (a.left() >= 3 || (a.left() == 2 && !plainlyArgument(*a.next(1)))) {
    // Has to be worked out before objectPath takes a word, which changes left().
    c.objectOrArgument = a.left() == 2;
    c.object = objectPath(a);
  }
  c.method = a.word("METHOD");
  c.arg = callArgument(a);
  return c;
}

// ACTION: UserAction, UserAction+N, or a whole number.
int actionId(Args& a) {
  std::string w = a.word("ACTION");
  constexpr std::string_view base = "UserAction";
  std::optional<int> id;
  if (sameName(w, base)) {
    id = UserAction;
  } else if (w.size() > base.size() + 1 && sameName(std::string_view(w).substr(0, base.size()), base) &&
             w[base.size()] == '+') {
    auto n = Args::toInt(std::string_view(w).substr(base.size() + 1));
    // The bound keeps the sum from overflowing. "UserAction+3" gives the constant plus 3, while
    // "UserAction+-1" leaves id empty and ends in the error below.
    if (n && *n >= 0 && *n <= MaxCoordinate) id = UserAction + *n;
  } else if (auto n = Args::toInt(w); n && *n >= 0) {
    id = *n;
  }
  if (!id) throw LineError{"\"" + w + "\" is no action (UserAction, UserAction+N or a whole number)"};
  return *id;
}

// [SECTION] Actions -----------------------------------------------------------------------

Action parseExpect(Args& a) {
  // The first word is either something observed or a form. The observed names are tried first, so
  // expect menu ... is about the menu even if a form is called "menu".
  std::string first = a.word("what to expect");
  const std::array<std::pair<std::string_view, Observed>, 5> observed{{
      {"status", Observed::Status},
      {"menu", Observed::Menu},
      {"message", Observed::Message},
      {"bubble", Observed::Bubble},
      {"called", Observed::Called},
  }};
  for (const auto& [name, what] : observed)
    if (sameName(first, name)) return ExpectObserved{what, a.rest("TEXT")};

  std::string second = a.word("OBJECT");
  // "returned" in the object's place asks for the form's returned value, and the first word is
  // then the form.
  if (sameName(second, "returned")) return ExpectReturned{first, a.rest("VALUE")};

  ExpectProperty e;
  e.target.form = first;
  e.target.path = second;
  std::string propertyWord = a.word("PROPERTY");
  auto property = parseProperty(propertyWord);
  if (!property) throw LineError{"unknown property \"" + propertyWord + "\" (" + propertyNames() + ")"};
  e.property = *property;
  std::string value = a.rest("VALUE");
  // Done while reading, so that a value of the wrong kind is reported before the session starts
  // and playing the step needs only a string comparison.
  auto canonical = canonicalValue(*property, value);
  if (!canonical)
    throw LineError{"\"" + value + "\" is no " + std::string(propertyName(*property)) + " (" +
                    std::string(valueKind(*property)) + ")"};
  e.expected = *canonical;
  return e;
}

Action parsePointer(Args& a) {
  // Two words can be coordinates or an object. pointer 100 200 has a number first and is a point
  // on the screen; pointer Main Ok falls through to the object form.
  if (a.left() == 2) {
    auto x = Args::toInt(a.peek()->text);
    if (x) {
      int px = a.coordinate("X");
      return PointerAt{{px, a.coordinate("Y")}};
    }
  }
  PointerOnObject p{objectRef(a), std::nullopt};
  // An offset needs both numbers: pointer Main Ok 5 fails with "missing DY".
  if (a.left() > 0) {
    int dx = a.coordinate("DX");
    p.offset = Point{dx, a.coordinate("DY")};
  }
  return p;
}

// Serves both "down" and "up". No word means the left button; "right" is the only word accepted.
Action parseButton(Args& a, bool down) {
  bool right = false;
  if (a.peek()) {
    std::string w = a.word("button");
    if (!sameName(w, "right")) throw LineError{"unknown button \"" + w + "\" (right, or nothing for the left)"};
    right = true;
  }
  return PressButton{down, right};
}

using Parser = Action (*)(Args&, const ParseOptions&);

struct ActionEntry {
  std::string_view name;
  Parser parse;
};

// Each parser takes just its own words and leaves the check for surplus ones to parseLine. The
// lambdas capture nothing, which lets them convert to plain function pointers in a constexpr
// table.
constexpr ActionEntry kActions[] = {
    {"app",
     [](Args& a, const ParseOptions&) -> Action {
       // Separate declarators are evaluated from left to right, which the order of the words
       // depends on; arguments of a function call would carry no such promise.
       int x = a.coordinate("X"), y = a.coordinate("Y"), w = a.coordinate("W"), h = a.coordinate("H");
       if (w <= 0 || h <= 0) throw LineError{"the application window needs a positive width and height"};
       return SetApplication{{x, y, w, h}};
     }},
    {"open", [](Args& a, const ParseOptions&) -> Action { return OpenForm{a.word("FORM")}; }},
    {"call", [](Args& a, const ParseOptions&) { return parseCall(a); }},
    {"action",
     [](Args& a, const ParseOptions&) -> Action {
       // Read in its own statement because FORM and OBJECT come before ACTION on the line.
       ObjectRef target = objectRef(a);
       return SendAction{std::move(target), actionId(a)};
     }},
    {"close", [](Args& a, const ParseOptions&) -> Action { return CloseForm{a.word("FORM")}; }},
    {"today",
     [](Args& a, const ParseOptions&) -> Action {
       std::string w = a.word("M/D/Y");
       auto d = Date::tryParse(w);
       if (!d) throw LineError{"\"" + w + "\" is no date (m/d/y)"};
       return SetToday{*d};
     }},
    {"pointer", [](Args& a, const ParseOptions&) { return parsePointer(a); }},
    {"down", [](Args& a, const ParseOptions&) { return parseButton(a, true); }},
    {"up", [](Args& a, const ParseOptions&) { return parseButton(a, false); }},
    {"click", [](Args& a, const ParseOptions&) -> Action { return Click{objectRef(a)}; }},
    {"key", [](Args& a, const ParseOptions&) -> Action { return PressKey{keyFromName(a.word("KEY"))}; }},
    {"type", [](Args& a, const ParseOptions&) -> Action { return TypeText{a.rest("TEXT")}; }},
    {"wait",
     [](Args& a, const ParseOptions&) -> Action {
       int ms = a.integer("MS");
       if (ms < 0) throw LineError{"cannot wait a negative time"};
       return AdvanceClock{ms};
     }},
    {"menu",
     [](Args& a, const ParseOptions&) -> Action {
       std::string choice = a.rest("CHOICE");
       // A lone "-" dismisses the menu. rest() strips quotes from a single string, so a quoted "-"
       // does the same.
       if (choice == "-") return ChooseMenu{std::nullopt};
       return ChooseMenu{choice};
     }},
    {"ok", [](Args&, const ParseOptions&) -> Action { return CloseMessage{}; }},
    {"screenshot",
     [](Args& a, const ParseOptions& o) -> Action {
       std::string file = a.word("FILE");
       // Refused while reading, so no earlier step has run when the session turns out to need a
       // renderer.
       if (!o.canScreenshot) throw LineError{"screenshots need the renderer, which this program lacks"};
       return WriteScreenshot{file};
     }},
    {"dump", [](Args& a, const ParseOptions&) -> Action { return WriteDump{a.word("FILE")}; }},
    {"expect", [](Args& a, const ParseOptions&) { return parseExpect(a); }},
};

Step parseLine(int number, std::string_view line, const ParseOptions& options) {
  std::vector<Token> tokens = tokenize(line);
  // front() needs at least one token. parseScript ensures that by skipping blank lines and those
  // that begin with "#".
  std::string name = tokens.front().text;
  bool quotedName = tokens.front().quoted;
  tokens.erase(tokens.begin());
  Args args(line, std::move(tokens));
  for (const auto& a : kActions) {
    // A quoted first word is never an action, so "open" in quotes ends in the unknown action
    // error.
    if (quotedName || !sameName(a.name, name)) continue;
    Action action = a.parse(args, options);
    args.end();
    return Step{number, std::move(action)};
  }
  throw LineError{"unknown action \"" + name + "\""};
}

}  // namespace

// Steps own their strings, so they may outlive both text and the line views cut from it here.
std::vector<Step> parseScript(const std::string& text, const ParseOptions& options) {
  std::vector<Step> steps;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t eol = text.find('\n', at);
    if (eol == std::string::npos) eol = text.size();
    std::string_view line(text.data() + at, eol - at);
    // After a last line without a newline this is one past the size, which simply ends the loop. A
    // final newline adds no extra line.
    at = eol + 1;
    // Blank lines and comments count too, which keeps number equal to the line's place in the
    // script.
    if (++number > MaxScriptLines)
      throw ScriptError{number, "a script has at most " + std::to_string(MaxScriptLines) + " lines"};
    // Scripts with "\r\n" line ends would otherwise carry the "\r" into their last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    // At the start of a line "#" opens a comment even when letters follow, unlike in tokenize,
    // where "#Form1" is a word.
    if (first == std::string_view::npos || line[first] == '#') continue;  // blank or comment
    try {
      steps.push_back(parseLine(number, line, options));
    } catch (const LineError& e) {
      throw ScriptError{number, e.reason};
    }
  }
  return steps;
}

// at must be below text.size(). Each call moves it by at least one byte, so a loop over the text
// comes to an end.
KeyInput keyForCharacter(std::string_view text, std::size_t& at) {
  // Unsigned, since a plain char may be negative from 0x80 up and would then pass for ASCII in the
  // tests below.
  const unsigned char c = static_cast<unsigned char>(text[at]);
  // One UTF-8 character: its lead byte gives its length.
  const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // substr shortens a character cut off by the end of the text, and at advances by the bytes
  // actually taken. A lead byte 0xC3 gives 0xC3 >> 5 == 6 and so two bytes; a byte that can lead
  // nothing counts as one.
  std::string ch(text.substr(at, len));
  at += ch.size();
  KeyInput k;
  if (c >= 'a' && c <= 'z') {
    k.vk = VK_A + (c - 'a');
    k.text = ch;
  } else if (c >= 'A' && c <= 'Z') {
    k.vk = VK_A + (c - 'A');
    k.mods.shift = true;
    k.text = ch;
  } else if (c >= '0' && c <= '9') {
    k.vk = VK_0 + (c - '0');
    k.text = ch;
  } else if (c == ' ') {
    k.vk = VK_Space;
    k.text = ch;
  } else if (c == '\n') {
    // Return and Tab carry no text, only their key.
    k.vk = VK_Return;
  } else if (c == '\t') {
    k.vk = VK_Tab;
  } else {
    // No key code is set here; the character travels in text alone.
    k.text = ch;
  }
  return k;
}

// Escapes the same four characters that tokenize and canonicalRuns unescape, so a text survives
// the round trip. Other characters, "\r" among them, pass through unchanged.
std::string inQuotes(std::string_view text) {
  std::string q = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': q += "\\n"; break;
      case '\t': q += "\\t"; break;
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      default: q += c;
    }
  }
  return q + "\"";
}

}  // namespace rt::script
