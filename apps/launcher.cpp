#include "apps/launcher.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "host/real_clock.h"
#include "host/sdl_input.h"
#include "host/window.h"
#include "host/window_screen.h"
#include "render/chrome.h"
#include "render/renderer.h"
#include "runtime/error.h"
#include "runtime/runtime.h"
#include "runtime/script/dump.h"
#include "runtime/script/session.h"

namespace apps {
namespace {

void writeDump(const rt::Runtime& runtime, const std::filesystem::path& file) {
  std::ofstream out(file);
  out << rt::dumpState(runtime).dump(2) << '\n';
  if (!out) throw rt::Error(file.string() + ": cannot write the state dump");
}

void prepare(rt::Runtime& runtime, const Program& program, const Options& o) {
  runtime.setWorkingDirectory(o.formsDir);
  if (program.registerLibraries) program.registerLibraries(runtime);
}

void openForm(rt::Runtime& runtime, const Program& program, const Options& o) {
  if (!o.open) return;
  runtime.open(program.form);
  runtime.sleep();
}

// Headless: the virtual clock, the renderer as the screen, a script as the user.
int runHeadless(const Program& program, const Options& o) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(o.scale);
  runtime.setScreen(&renderer);
  prepare(runtime, program, o);
  int status = 0;
  try {
    openForm(runtime, program, o);
    if (o.script) {
      rt::SessionHooks hooks;
      hooks.screenshot = [&](const std::filesystem::path& file) { renderer.writePng(runtime, file); };
      hooks.diagnostics = &std::cerr;
      status = rt::runSession(runtime, *o.script, hooks);
    }
  } catch (const rt::SessionEnded&) {
    // A form waited for input that a headless run without a script never gives.
  }
  if (o.screenshot) renderer.writePng(runtime, *o.screenshot);
  if (o.dump) writeDump(runtime, *o.dump);
  return status;
}

int runInteractive(const Program& program, const Options& o) {
  host::RealClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(o.scale);
  render::PixelRect size = renderer.pixelMap(runtime).rect(render::imageArea(runtime));
  std::string whyNot;
  std::unique_ptr<host::Window> window = host::Window::open(program.name, size.w, size.h, whyNot);
  if (!window) {
    // Still show what the form looks like: the same run, headless.
    Options headless = o;
    headless.headless = true;
    if (!headless.screenshot) headless.screenshot = program.name + ".png";
    int status = runHeadless(program, headless);
    std::cout << program.name << ": no display; wrote screenshot to " << headless.screenshot->string() << std::endl;
    return status;
  }
  host::WindowScreen screen(renderer, *window);
  host::SdlInput input(*window, renderer, clock);
  runtime.setScreen(&screen);
  runtime.setInput(&input);
  runtime.setInteractive(true);
  prepare(runtime, program, o);
  try {
    openForm(runtime, program, o);
    runtime.invalidateAll();
    runtime.flushPaint();
    runtime.run();
  } catch (const rt::SessionEnded&) {
    // The window was closed.
  }
  if (o.screenshot) renderer.writePng(runtime, *o.screenshot);
  if (o.dump) writeDump(runtime, *o.dump);
  return 0;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir) {
  Options o;
  o.formsDir = std::move(defaultFormsDir);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--script") o.script = value();
    else if (a == "--forms") o.formsDir = value();
    else if (a == "--no-open") o.open = false;
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--dump") o.dump = value();
    else if (a == "--scale") {
      const std::string& v = value();
      if (v != "1" && v != "2") throw std::invalid_argument("--scale " + v + ": the scale is 1 or 2");
      o.scale = v == "2" ? 2 : 1;
    } else {
      throw std::invalid_argument(a + ": unknown option");
    }
  }
  // A script is a user on the virtual clock; it cannot drive a real window.
  if (o.script) o.headless = true;
  return o;
}

std::string usage(const std::string& name) {
  return "usage: " + name +
         " [--headless] [--script FILE] [--forms DIR] [--no-open] [--screenshot FILE] [--scale 1|2] [--dump FILE]";
}

int run(const Program& program, const Options& options) {
  try {
    return options.headless ? runHeadless(program, options) : runInteractive(program, options);
  } catch (const rt::Error& e) {
    std::cerr << program.name << ": " << e.what() << std::endl;
    return 1;
  }
}

int launch(const Program& program, int argc, char** argv, std::filesystem::path defaultFormsDir) {
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::move(defaultFormsDir));
  } catch (const std::invalid_argument& e) {
    std::cerr << program.name << ": " << e.what() << '\n' << usage(program.name) << std::endl;
    return 2;
  }
  return run(program, options);
}

}  // namespace apps
