/*
 * Builds small forms in code: openForm has the runtime open one, gives it a fresh root, a title, a
 * place and a page for the caller to fill, while add hands each new object over to its parent.
 */
#include "fixture.h"

namespace script_test {

rt::Object& add(rt::Object& parent, rt::Kind kind, std::string name, rt::Rect r) {
  auto o = std::make_unique<rt::Object>(parent.form(), kind, std::move(name));
  o->setRect(r);
  return parent.addChild(std::move(o));
}

rt::Form& SessionTest::openForm(const std::string& file, const std::string& title,
                                const std::function<void(rt::Form&, rt::Object&)>& fill) {
  return runtime.openBuilt(file, "/forms/" + file + ".form", [&](rt::Form& f) {
    f.setRoot(std::make_unique<rt::Object>(f, rt::Kind::Form, "#Form1"));
    f.setTitle(title);
    f.setPosition({1000, 1000, 4000, 3000});
    rt::Object& page = add(f.root(), rt::Kind::Page, "MainPage", {0, 0, 4000, 3000});
    fill(f, page);
  });
}

}  // namespace script_test
