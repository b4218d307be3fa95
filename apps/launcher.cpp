#include "apps/launcher.h"

#include <dlfcn.h>
#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "apps/accessibility.h"
#include "apps/new_file.h"
#include "apps/window_fit.h"
#include "host/host.h"
#include "host/real_clock.h"
#include "render/renderer.h"
#include "runtime/error.h"
#include "runtime/formfile/loader.h"
#include "runtime/runtime.h"
#include "runtime/script/dump.h"
#include "runtime/script/session.h"
#include "solvane/version.h"

namespace apps {
namespace {

void writeDump(const rt::Runtime& runtime, const std::filesystem::path& file) {
  std::ofstream out(file);
  if (!out) throw rt::Error(file.string() + ": cannot write the state dump: " + std::strerror(errno));
  out << rt::dumpState(runtime).dump(2) << '\n';
  out.close();
  if (!out) throw rt::Error(file.string() + ": cannot write the state dump: " + std::strerror(errno));
}

void prepare(rt::Runtime& runtime, const Program& program, const Options& o) {
  runtime.setWorkingDirectory(o.formsDir);
  if (program.findsSolvaneForms) runtime.addFormsDirectory(solvaneFormsDir());
  if (program.registerLibraries) program.registerLibraries(runtime);
}

// The program's form whose own open handler failed (a bound form whose database cannot be
// opened): the report has said why, and the form holds nothing to work with, so the
// program cannot run, as when its form file does not load.
struct FormOpenFailed {};

void openForm(rt::Runtime& runtime, const Program& program, const Options& o) {
  if (!o.open) return;
  const std::size_t reported = runtime.errors().size();
  runtime.open(program.form);
  if (runtime.errors().size() > reported) throw FormOpenFailed{};
  runtime.sleep();
}

// What a run without a display writes of itself: its screenshot, into a file made for it
// when --screenshot named none, said where once it is there.
struct UnaskedScreenshot {
  NewFile* file = nullptr;
  std::function<void(const std::filesystem::path&)> wrote;
};

// Writes the screenshot and the dump asked for at the end, each one whatever became of
// the other, and returns the exit status: 2 when either cannot be written (named with
// its reason), else `status`. What made an earlier status has been said already. A
// screenshot nobody named goes into `unasked`, a file made for it; `wrote` hears of a
// screenshot once it is there.
int writeOutputs(render::Renderer& renderer, const rt::Runtime& runtime, const Program& program, const Options& o,
                 int status, const UnaskedScreenshot& unasked) {
  auto attempt = [&](const std::function<void()>& write) {
    try {
      write();
    } catch (const rt::Error& e) {
      std::cerr << program.name << ": " << e.what() << std::endl;
      status = OutputNotWritten;
    }
  };
  if (o.screenshot)
    attempt([&] {
      renderer.writePng(runtime, *o.screenshot);
      if (unasked.wrote) unasked.wrote(*o.screenshot);
    });
  if (unasked.file)
    attempt([&] {
      renderer.writePng(runtime, unasked.file->fd(), unasked.file->path());
      unasked.file->keep();
      if (unasked.wrote) unasked.wrote(unasked.file->path());
    });
  if (o.dump) attempt([&] { writeDump(runtime, *o.dump); });
  return status;
}

// A program's forms are its windows: once none is shown (the last one closed or hidden),
// nothing is left for the user to work with, and the program ends.
bool noFormShown(const rt::Runtime& runtime) {
  const std::vector<rt::Form*> forms = runtime.forms();
  return std::none_of(forms.begin(), forms.end(), [](const rt::Form* f) { return f->visible(); });
}

// In a window: opens the form and runs the program's request, or the event loop, until
// the user is done. `afterFirstFrame` runs once the form is on the screen.
void runWithUser(rt::Runtime& runtime, const Program& program, const Options& o, bool formOpen,
                 const std::function<void()>& afterFirstFrame) {
  try {
    if (!formOpen) openForm(runtime, program, o);
    runtime.invalidateAll();
    runtime.flushPaint();
    afterFirstFrame();
    if (program.request) program.request(runtime);
    else runtime.runUntil([&] { return noFormShown(runtime); });
  } catch (const rt::SessionEnded&) {
    // The window was closed.
  }
}

// Headless: the virtual clock, the renderer as the screen, a script as the user.
int runHeadless(const Program& program, const Options& o, const UnaskedScreenshot& unasked = {}) {
  rt::VirtualClock clock;
  rt::Runtime runtime(clock);
  render::Renderer renderer(o.scale.value_or(1));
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
  return writeOutputs(renderer, runtime, program, o, status, unasked);
}

// The directory this library was loaded from, where the installed files are found from:
// the window host and Solvane's form files lie at fixed places beside it, whatever
// program it runs in and wherever that program is.
std::filesystem::path libraryDir() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&libraryDir), &info) || !info.dli_fname) return {};
  // Where the file really is: the loader may have found it through a link (/lib to
  // usr/lib on a merged /usr), and the installed files' places beside it are read with
  // ".." (LIBDIR/../../share), which would climb out of the link instead of /usr.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// An installed module's path from its place relative to this library.
std::filesystem::path installed(const char* relative) { return (libraryDir() / relative).lexically_normal(); }

// The window host module of `backend`: its file and whether a display of its kind is
// named in the environment.
struct HostModule {
  const char* file;
  const char* variable;
};
HostModule moduleOf(Backend backend) {
  return backend == Backend::Wayland ? HostModule{DP_WAYLAND_HOST_MODULE, "WAYLAND_DISPLAY"}
                                     : HostModule{DP_HOST_MODULE, "DISPLAY"};
}

// Loads a window host, which brings its display system's libraries; nullptr with the
// reason, naming the file, in `whyNot`. The module stays loaded until the process ends:
// the libraries' exit handlers may run its code.
std::unique_ptr<host::Host> loadHost(Backend backend, std::string& whyNot) {
  const std::string file = installed(moduleOf(backend).file).string();
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto make = module ? reinterpret_cast<decltype(&dp_host_make)>(dlsym(module, host::EntryPoint)) : nullptr;
  if (!make) {
    std::string reason = dlerror();
    // dlerror mostly names the file itself.
    if (reason.starts_with(file + ": ")) reason.erase(0, file.size() + 2);
    whyNot = "cannot load " + file + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<host::Host>(make());
}

bool displayNamed(Backend backend) {
  const char* display = std::getenv(moduleOf(backend).variable);
  return display && *display;
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// No window to run in: a desktop program fails; the others still show what the form
// looks like, by the same run headless, in a screenshot that writes over nothing.
int runWithoutWindow(const Program& program, const Options& o) {
  if (program.desktop) return program.failureStatus;
  Options headless = o;
  headless.headless = true;
  // Written over it would be a file of the user's, or one a link planted there points to.
  std::optional<NewFile> made;
  if (!headless.screenshot) {
    try {
      made.emplace(NewFile::create(program.name + ".png"));
    } catch (const rt::Error& e) {
      std::cerr << program.name << ": " << e.what() << std::endl;
      return OutputNotWritten;
    }
  }
  return runHeadless(program, headless, {made ? &*made : nullptr, [&](const std::filesystem::path& file) {
                                           std::cout << program.name << ": no display; wrote screenshot to "
                                                     << file.string() << std::endl;
                                         }});
}

// Sets the application area to hold the shown forms within `usable` (desktop pixels) and
// returns the scale to paint at: `wanted`, or the largest below it that fits. A scale
// given with --scale has the last word: the area alone is fitted.
int fitToForms(rt::Runtime& runtime, const Program& program, rt::Size usable, int wanted, bool scaleGiven,
               bool verbose) {
  rt::Rect forms;
  for (const rt::Form* f : runtime.forms())
    if (f->visible()) forms = forms.empty() ? f->windowRect() : forms.united(f->windowRect());
  if (forms.empty()) return wanted;  // nothing to hold: the area stays as it is
  const rt::Rect app = runtime.application();
  const WindowFit fit = fitApplication(forms.translated({-app.x, -app.y}), usable, scaleGiven ? 1 : wanted);
  runtime.setApplication({app.x, app.y, fit.application.w, fit.application.h});
  if (scaleGiven) return wanted;
  if (verbose && !fit.note.empty()) std::cerr << program.name << ": " << fit.note << std::endl;
  return fit.scale;
}

// The scale at which each window a desktop program may show (its form and `alsoShows`,
// at their stored sizes) fits `usable`: `wanted`, or the largest below it that fits.
int fitStoredWindows(rt::Runtime& runtime, const Program& program, const Options& o, rt::Size usable, int wanted) {
  std::vector<rt::Size> windows;
  std::vector<std::string> names = program.alsoShows;
  names.push_back(program.form);
  for (const std::string& name : names) {
    const std::filesystem::path file = o.formsDir / (name + ".form");
    rt::Form stored(runtime, name, file, 0);
    try {
      rt::loadFormFile(stored, file);
      windows.push_back(stored.windowRect().size());
    } catch (const rt::Error&) {
      // Opening it later says what is wrong with it.
    }
  }
  const WindowFit fit = fitEachWindow(windows, usable, wanted);
  if (o.verbose && !fit.note.empty()) std::cerr << program.name << ": " << fit.note << std::endl;
  return fit.scale;
}

// In a window of `host`: a window of each form on the desktop when the program asks for
// that, else the one application window.
int runOn(host::Host& host, Backend backend, const Program& program, const Options& o) {
  std::string whyNot;
  host::RealClock clock;
  rt::Runtime runtime(clock);
  int scale = o.scale ? *o.scale : host.desktopScale();
  if (!program.desktop) {
    // The application window is sized, and its scale chosen, to hold the forms it opens
    // with: they open first, before there is a screen to paint them on.
    prepare(runtime, program, o);
    openForm(runtime, program, o);
    scale = fitToForms(runtime, program, host.usableSize(), scale, o.scale.has_value(), o.verbose);
  } else if (scale > 1 && !o.scale) {
    scale = fitStoredWindows(runtime, program, o, host.desktopUsableSize(*program.desktop), scale);
  }
  render::Renderer renderer(scale);
  std::unique_ptr<host::Display> display = program.desktop
                                               ? host.openDesktop(*program.desktop, runtime, renderer, clock, whyNot)
                                               : host.openWindow(program.name, runtime, renderer, clock, whyNot);
  if (!display) {
    std::cerr << program.name << ": " << whyNot << std::endl;
    return program.failureStatus;
  }
  runtime.setInteractive(true);
  if (program.desktop) prepare(runtime, program, o);
  // Asked after the first frame, so that the start-up does not wait for the bus.
  std::unique_ptr<Accessibility> accessibility;
  auto startBridge = [&] {
    auto toScreen = [&](const rt::Rect& r) {
      const render::PixelRect p = renderer.pixelMap(runtime).rect(r);
      const rt::Point origin = display->imageOrigin();
      return rt::Rect{origin.x + p.x, origin.y + p.y, p.w, p.h};
    };
    // Each window is said by the title it shows: on a desktop, the program's rule's; the
    // desktop's windows show the forms alone, without the status line.
    accessibility =
        startAccessibility(runtime, program.name, toScreen, program.desktop ? program.desktop->title : nullptr,
                           {installed(DP_A11Y_STATUS_MODULE), installed(DP_A11Y_MODULE)}, !program.desktop,
                           backend == Backend::X11, o.verbose);
  };
  runWithUser(runtime, program, o, !program.desktop, startBridge);
  accessibility.reset();
  const int status = writeOutputs(renderer, runtime, program, o, 0, {});
  if (const std::string lost = display->lost(); !lost.empty()) {
    std::cerr << program.name << ": " << lost << std::endl;
    return program.failureStatus;
  }
  return status;
}

// In a window, on the first display system there is. Without one, a backend asked for
// is a failure; otherwise the run goes on without a window.
int runInteractive(const Program& program, const Options& o) {
  std::optional<Backend> asked = o.backend;
  if (const char* named = std::getenv(BackendVariable); !asked && named && *named) {
    try {
      asked = backendNamed(named, std::string(BackendVariable) + "=" + shownArgument(named));
    } catch (const std::invalid_argument& e) {
      std::cerr << program.name << ": " << e.what() << std::endl;
      return 2;
    }
  }
  std::string firstWhyNot;
  for (Backend backend :
       backendsToTry(asked, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"), pathExists)) {
    std::string whyNot;
    std::unique_ptr<host::Host> host = loadHost(backend, whyNot);
    // With a display to show it on, a missing window module is a broken installation,
    // not a run without a window.
    if (!host && displayNamed(backend)) {
      std::cerr << program.name << ": " << whyNot << std::endl;
      return 2;
    }
    if (host && host->reachable(whyNot)) return runOn(*host, backend, program, o);
    if (firstWhyNot.empty()) firstWhyNot = host ? whyNot : backend == Backend::X11 ? "DISPLAY is not set" : whyNot;
  }
  if (asked) {
    std::cerr << program.name << ": " << firstWhyNot << std::endl;
    return program.failureStatus;
  }
  if (program.desktop) std::cerr << program.name << ": no display: " << firstWhyNot << std::endl;
  return runWithoutWindow(program, o);
}

}  // namespace

std::vector<OptionSpec> commonOptions(Options& o) {
  // A path the system would refuse as too long is refused here, before it is echoed whole
  // in the error of whatever would open it.
  auto checkedPath = [](const char* option, const std::string& v) {
    if (v.size() >= PATH_MAX)
      throw std::invalid_argument(std::string(option) + " " + shownArgument(v) + ": too long for a path (at most " +
                                  std::to_string(PATH_MAX - 1) + " bytes)");
    return std::filesystem::path(v);
  };
  auto path = [&](std::optional<std::filesystem::path>& to, const char* option) {
    return [&to, option, checkedPath](const std::string& v) { to = checkedPath(option, v); };
  };
  return {
      {"--headless", 0, "", "no window: open the form, run what is pending, write what is asked",
       [&o](const std::string&) { o.headless = true; }},
      {"--script", 0, "FILE",
       "run a session script headless (- reads standard input); the exit status is the session's",
       path(o.script, "--script")},
      {"--forms", 0, "DIR", "where the form files are",
       [&o, checkedPath](const std::string& v) { o.formsDir = checkedPath("--forms", v); }},
      {"--no-open", 0, "", "open no form first (a script can open its own)",
       [&o](const std::string&) { o.open = false; }},
      {"--screenshot", 0, "FILE", "write a PNG of the screen at the end", path(o.screenshot, "--screenshot")},
      {"--scale", 0, "1|2", "paint at that size",
       [&o](const std::string& v) {
         if (v != "1" && v != "2") throw std::invalid_argument("--scale " + shownArgument(v) + ": the scale is 1 or 2");
         o.scale = v == "2" ? 2 : 1;
       }},
      {"--backend", 0, "x11|wayland", "open the windows with that display system",
       [&o](const std::string& v) { o.backend = backendNamed(v, "--backend " + shownArgument(v)); }},
      {"--dump", 0, "FILE", "write the whole state as JSON at the end", path(o.dump, "--dump")},
      {"--verbose", 0, "", "say on stderr why accessibility is on or off, and why the scale is lower",
       [&o](const std::string&) { o.verbose = true; }},
      {"--help", 'h', "", "print this help and exit", [&o](const std::string&) { o.help = true; }},
      {"--version", 0, "", "print the version and exit", [&o](const std::string&) { o.version = true; }},
  };
}

Options parseOptions(const std::vector<std::string>& args, std::filesystem::path defaultFormsDir,
                     const std::vector<OptionSpec>& own) {
  Options o;
  o.formsDir = std::move(defaultFormsDir);
  std::vector<OptionSpec> table = own;
  for (OptionSpec& common : commonOptions(o)) table.push_back(std::move(common));
  const std::vector<std::string> operands = parseCommandLine(args, table);
  if (!operands.empty())
    throw std::invalid_argument(shownArgument(operands.front()) + ": not an option (options only are taken)");
  // A script is a user on the virtual clock; it cannot drive a real window.
  if (o.script) o.headless = true;
  return o;
}

std::string usage(const std::string& name, const std::string& about, const std::vector<OptionSpec>& own) {
  Options unused;
  std::string text = "Usage: " + name + " [OPTION]...\n";
  if (!about.empty()) text += about + "\n";
  text += "\nOptions:\n";
  if (!own.empty()) text += optionList(own) + "\n";
  return text + optionList(commonOptions(unused));
}

std::string versionText(const std::string& name) { return name + " (solvane) " SOLVANE_VERSION; }

int run(const Program& program, const Options& options) {
  try {
    return options.headless ? runHeadless(program, options) : runInteractive(program, options);
  } catch (const FormOpenFailed&) {
    return program.failureStatus;
  } catch (const std::exception& e) {
    // rt::Error, and whatever else escaped form code called outside a handler (a
    // request's custom methods): named as the handlers' failures are, never a crash.
    std::cerr << program.name << ": " << e.what() << std::endl;
    return program.failureStatus;
  }
}

std::filesystem::path solvaneFormsDir() {
  std::error_code ec;
  if (const std::filesystem::path dir = libraryDir(); !dir.empty()) {
    const std::filesystem::path installed = dir / DP_INSTALLED_FORMS_DIR;
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
  }
  return DP_BUILD_FORMS_DIR;
}

int launch(const Program& program, int argc, char** argv, std::filesystem::path formsDir) {
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::move(formsDir));
  } catch (const std::invalid_argument& e) {
    std::cerr << program.name << ": " << e.what() << std::endl;
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? usage(program.name, program.about) : versionText(program.name) + "\n") << std::flush;
    return std::cout ? 0 : 2;
  }
  return run(program, options);
}

}  // namespace apps
