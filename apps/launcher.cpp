#include "apps/launcher.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "host/desktop.h"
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

void writeOutputs(render::Renderer& renderer, const rt::Runtime& runtime, const Options& o) {
  if (o.screenshot) renderer.writePng(runtime, *o.screenshot);
  if (o.dump) writeDump(runtime, *o.dump);
}

// In a window: opens the form and runs the program's request, or the event loop, until
// the user is done.
void runWithUser(rt::Runtime& runtime, const Program& program, const Options& o) {
  try {
    openForm(runtime, program, o);
    runtime.invalidateAll();
    runtime.flushPaint();
    if (program.request) program.request(runtime);
    else runtime.run();
  } catch (const rt::SessionEnded&) {
    // The window was closed.
  }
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
      if (program.request) hooks.request = [&] { program.request(runtime); };
      status = rt::runSession(runtime, *o.script, hooks);
    } else if (program.request) {
      program.request(runtime);
    }
  } catch (const rt::SessionEnded&) {
    // A form waited for input that a headless run without a script never gives.
  }
  writeOutputs(renderer, runtime, o);
  return status;
}

// A window of each form on the desktop, which is the application window.
int runOnDesktop(const Program& program, const Options& o) {
  host::RealClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(o.scale);
  std::string whyNot;
  std::unique_ptr<host::Desktop> desktop = host::Desktop::open(renderer, *program.desktop, whyNot);
  if (!desktop) {
    std::cerr << program.name << ": no display: " << whyNot << std::endl;
    return program.failureStatus;
  }
  runtime.setApplication(desktop->usableArea());
  runtime.pointerTo(desktop->pointer());
  host::SdlInput input(*desktop, clock);
  runtime.setScreen(desktop.get());
  runtime.setInput(&input);
  runtime.setInteractive(true);
  prepare(runtime, program, o);
  runWithUser(runtime, program, o);
  writeOutputs(renderer, runtime, o);
  return 0;
}

int runInteractive(const Program& program, const Options& o) {
  if (program.desktop) return runOnDesktop(program, o);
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
  runWithUser(runtime, program, o);
  writeOutputs(renderer, runtime, o);
  return 0;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir) {
  return parseOptions(args, std::move(defaultFormsDir), nullptr);
}

Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir,
                     const OwnOption& own) {
  Options o;
  o.formsDir = std::move(defaultFormsDir);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (own && own(a, value)) continue;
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
    return program.failureStatus;
  }
}

std::filesystem::path defaultFormsDir(std::filesystem::path buildFormsDir) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path() / DP_INSTALLED_FORMS_DIR;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
  }
  return buildFormsDir;
}

int launch(const Program& program, int argc, char** argv, std::filesystem::path buildFormsDir) {
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), defaultFormsDir(std::move(buildFormsDir)));
  } catch (const std::invalid_argument& e) {
    std::cerr << program.name << ": " << e.what() << '\n' << usage(program.name) << std::endl;
    return 2;
  }
  return run(program, options);
}

}  // namespace apps
