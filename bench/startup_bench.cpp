// Start-up of the executables, measured from outside as a user sees it: from the start of
// the process to its end, after the first frame is painted, and the peak memory of the
// whole process (its maximum resident set). `--headless` opens the form, paints it once
// and exits, so the run is the way to the first frame with nothing after it but the exit.
// Headless, nobody picks a date: calpick shows the picker, paints it and exits 1.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

struct Program {
  std::string name;
  std::vector<std::string> command;
  int status;  // the exit status of a headless run
};

void StartToFirstFrame(benchmark::State& state, Program program) {
  std::vector<std::string>& command = program.command;
  if (state.range(0) == 2) command.insert(command.end(), {"--scale", "2"});
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  long peakKb = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError(("cannot start " + command[0]).c_str());
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != program.status) {
      state.SkipWithError((command[0] + " did not end as a headless run does").c_str());
      break;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  posix_spawn_file_actions_destroy(&quiet);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path apps = DP_APPS_DIR;
  // The demo with its folder and date fields; the picker alone, as a date dialog.
  const std::vector<Program> programs{
      {"Demo", {(apps / "calshow").string(), "--headless"}, 0},
      {"Picker", {(apps / "calpick").string(), "--headless"}, 1},
  };
  for (const Program& p : programs)
    if (std::filesystem::exists(p.command.front()))
      benchmark::RegisterBenchmark(("StartToFirstFrame/" + p.name).c_str(), StartToFirstFrame, p)
          ->Arg(1)
          ->Arg(2)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
