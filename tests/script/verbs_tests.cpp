// Sessions that reach past the form's own object: actions sent to objects, methods of
// any object, closing a form, several forms under one name, and the looks of a text.
#include "fixture.h"
#include "runtime/constants.h"

namespace script_test {
namespace {

using rt::Kind;

// Writes every action id it hears into the status line, after what is there.
struct ActionLog : rt::Behavior {
  void action(rt::ActionEvent& e) override {
    const std::string& status = runtime().status();
    // The new text is built in full before the call, so the reference to the old status is read
    // before the status changes. The first entry gets no leading blank: "Box1:2049", then
    // "Box1:2049 inner:2049".
    runtime().message((status.empty() ? "" : status + " ") + self().name() + ":" + std::to_string(e.id()));
  }
};

// An object's own methods: Write([text]) writes into the object, Fail throws.
struct Writer : rt::Behavior {
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override {
    if (rt::sameName(method, "Write")) {
      // Without an argument the fixed text "written" shows that the call arrived; arguments after
      // the first are ignored.
      self().setText(args.empty() ? "written" : rt::valueText(args[0]));
      return {};
    }
    return Behavior::call(method, args);
  }
};

// The form's own method Echo(text) writes its argument into "note".
struct EchoForm : rt::Behavior {
  rt::Value call(std::string_view method, std::vector<rt::Value>& args) override {
    if (rt::sameName(method, "Echo")) {
      // The target is looked up from the form, so the result lands in "note" whichever object the
      // behavior sits on. A call without an argument throws std::out_of_range from at(0).
      form().get("note").setText(rt::valueText(args.at(0)));
      return {};
    }
    return Behavior::call(method, args);
  }
};

// Puts "closed" into the status line when its form closes.
struct CloseLog : rt::Behavior {
  void close(rt::Event& e) override {
    // The handler skips the pre-filter pass of the event, so that pass leaves no message.
    if (!e.isPreFilter()) runtime().message("closed " + form().title());
  }
};

// Each test starts with a fresh "Main" form whose objects carry the behaviors above; the tests
// drive it with script text and then look at the status line, the object texts or the printed
// diagnostics.
class Verbs : public SessionTest {
 protected:
  void SetUp() override {
    openForm("Main", "Main window", [](rt::Form& f, rt::Object& page) {
      behave<EchoForm>(f.root());
      add(page, Kind::Text, "note", {100, 100, 1500, 300});
      behave<Writer>(add(page, Kind::Text, "writer", {100, 500, 1500, 300}));
      rt::Object& box = add(page, Kind::Box, "Box1", {100, 900, 2000, 1000});
      behave<ActionLog>(box);
      // "inner" is a child of Box1 and logs too, so the status shows both how far an action
      // spreads and in which order.
      behave<ActionLog>(add(box, Kind::Text, "inner", {60, 60, 900, 300}));
      rt::Object& styled = add(page, Kind::Text, "styled", {100, 2000, 2000, 300});
      // Each run is start, length, font and color. Characters 0 to 2 are "Oct", and the 5 from
      // index 3 are " 1994" with its blank, which together cover all 8 characters.
      styled.setRuns("Oct 1994", {{0, 3, rt::Font{"Small Fonts", 7, true, false}, rt::Black},
                                  {3, 5, rt::Font{"Arial", 8, false, true}, rt::Color{0, 0, 255}}});
      styled.setAlign(rt::Align::Center);
    });
  }
  // Two forms from one file "Note", titled "First" and "Second", opened in that order.
  void openTwoNotes() {
    // The opening order matters: it makes "First" Note#1 and "Second" Note#2.
    for (const char* title : {"First", "Second"})
      openForm("Note", title, [](rt::Form& f, rt::Object&) { behave<CloseLog>(f.root()); });
  }
};

TEST_F(Verbs, ActionGoesToTheObjectAndEverythingInsideIt) {
  ASSERT_EQ(run("action Main Box1 UserAction+1\naction Main inner 7\naction Main Box1 useraction\n"), rt::SessionOk)
      << printed();
  // The log adds up over the three lines. UserAction is 2048, so +1 gives 2049, and its name is
  // read in any case. Box1 hears an action before its child, while the 7 sent to "inner" doesn't
  // climb to Box1.
  EXPECT_EQ(runtime.status(), "Box1:2049 inner:2049 inner:7 Box1:2048 inner:2048");
}

struct CallLine {
  const char* line;
  const char* object;  // whose text the call writes
  const char* text;
};
// GoogleTest finds this overload through the parameter's namespace and shows the script line for a
// failing case instead of the struct's bytes.
void PrintTo(const CallLine& c, std::ostream* os) { *os << c.line; }

class CallReading : public Verbs, public ::testing::WithParamInterface<CallLine> {};

TEST_P(CallReading, ReachesTheObjectOrTheFormItNames) {
  ASSERT_EQ(run(GetParam().line), rt::SessionOk) << printed();
  EXPECT_EQ(runtime.formNamed("Main")->get(GetParam().object).text(), GetParam().text);
}

// The unquoted 10/01/1994 is read as a date and written back without the leading zero, as
// 10/1/1994; 1/2/2000 has none to lose.
INSTANTIATE_TEST_SUITE_P(Lines, CallReading,
                         ::testing::Values(CallLine{"call Main writer Write", "writer", "written"},
                                           CallLine{"call Main MainPage.writer Write \"two words\"", "writer",
                                                    "two words"},
                                           CallLine{"call Main writer Write 10/01/1994", "writer", "10/1/1994"},
                                           // "writer" would be an object, but a quoted or date word is an argument.
                                           CallLine{"call Main Echo \"writer\"", "note", "writer"},
                                           CallLine{"call Main Echo 1/2/2000", "note", "1/2/2000"},
                                           // No object is called "hello": the form's method with its argument.
                                           CallLine{"call Main Echo hello", "note", "hello"},
                                           CallLine{"call Main #Form1 Echo hi", "note", "hi"}));

TEST_F(Verbs, CloseRunsTheFormsCloseAndLaterLinesNoLongerFindIt) {
  openTwoNotes();
  // The status is checked before Main closes, while "First" is the latest form to have closed. The
  // fourth line then fails because its form is gone, which ends the run with a script error rather
  // than a failed expectation.
  EXPECT_EQ(run("close Note#1\nexpect status \"closed First\"\nclose Main\nexpect Main note text x\n"),
            rt::SessionScriptError);
  EXPECT_EQ(printed(), "line 4: no open form \"Main\"\n");
  EXPECT_EQ(runtime.formNamed("Main"), nullptr);
  // This must stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(runtime.forms().size(), 1u);
  EXPECT_EQ(runtime.forms().front()->title(), "Second");
}

// Exactly one of title and error is set in each case; a null title selects the error branch of the
// test.
struct FormWord {
  const char* word;
  const char* title;  // of the form it names, or
  const char* error;
};
void PrintTo(const FormWord& c, std::ostream* os) { *os << c.word; }

class NumberedForm : public Verbs, public ::testing::WithParamInterface<FormWord> {};

TEST_P(NumberedForm, NamesOneFormOrSaysWhichItCouldBe) {
  openTwoNotes();
  const FormWord& w = GetParam();
  // When the form word should fail, "?" only fills the title's place: the lookup error is reported
  // before any title is compared.
  int status = run(std::string("expect ") + w.word + " #Form1 title " + (w.title ? w.title : "?"));
  if (w.title) {
    EXPECT_EQ(status, rt::SessionOk) << printed();
  } else {
    EXPECT_EQ(status, rt::SessionScriptError);
    EXPECT_EQ(printed(), std::string("line 1: ") + w.error + "\n");
  }
}

// Numbers count from 1 and follow the opening order, and a form open only once may carry #1 as
// well. A number past the last one reports how many forms share the name, while #0 gets the plain
// message.
INSTANTIATE_TEST_SUITE_P(Words, NumberedForm,
                         ::testing::Values(FormWord{"Note", nullptr,
                                                    "form \"Note\" names 2 open forms (Note#1, Note#2)"},
                                           FormWord{"note#1", "First", nullptr}, FormWord{"Note#2", "Second", nullptr},
                                           FormWord{"Second", "Second", nullptr},  // by title: only one
                                           FormWord{"Note#3", nullptr, "no open form \"Note#3\" (\"Note\" names 2)"},
                                           FormWord{"Note#0", nullptr, "no open form \"Note#0\""},
                                           FormWord{"Main#1", "Main window", nullptr}));

TEST_F(Verbs, AmbiguousFormStopsEveryActionThatNamesIt) {
  openTwoNotes();
  for (const char* line : {"close Note", "call Note Echo x", "click Note #Form1", "action Note #Form1 1"}) {
    // Output left from the previous line would otherwise stand before this line's message and
    // break the exact comparison.
    diagnostics.str("");
    EXPECT_EQ(run(line), rt::SessionScriptError) << line;
    EXPECT_EQ(printed(), "line 1: form \"Note\" names 2 open forms (Note#1, Note#2)\n") << line;
  }
  // Main and both notes are still open, so the ambiguous close took neither of them.
  EXPECT_EQ(runtime.forms().size(), 3u);
}

TEST_F(Verbs, ExpectReadsFontFaceSizeAlignmentAndRuns) {
  // Keywords and color names match in any case, and the blank after the semicolon between runs is
  // optional. An object without runs reads as "none".
  const char* script = R"(expect Main styled font.face Small Fonts
expect Main styled font.size 7
expect Main styled align CENTER
expect Main note align left
expect Main note runs none
expect Main styled runs "Oct" Small Fonts 7 bold black;" 1994" Arial 8 normal emphasis 0,0,255
)";
  EXPECT_EQ(run(script), rt::SessionOk) << printed();
  // The first run matches, but the whole list is compared, so leaving out the second is a failed
  // expectation and not a script error.
  EXPECT_EQ(run("expect Main styled runs \"Oct\" Small Fonts 7 bold Black"), rt::SessionExpectFailed);
  // The message gives the object's path from the page although the script said only "styled", and
  // it escapes the quotes inside both values.
  EXPECT_EQ(printed(),
            "line 1: expected Main MainPage.styled runs \"\\\"Oct\\\" Small Fonts 7 bold Black\", got "
            "\"\\\"Oct\\\" Small Fonts 7 bold Black; \\\" 1994\\\" Arial 8 normal emphasis 0,0,255\"\n");
}

}  // namespace
}  // namespace script_test
