// What the screen costs a set: the built ruvm runs one set of example 2
// (type B, shift 0.5, 100 per group, 4 interim tests) with its answers from a
// file, once with the screen sent to a file and once with the screen a
// pseudo-terminal of 24 lines of 80 columns whose reader takes the bytes no
// faster than a terminal emulator draws them. Runs alternate; the medians of
// the whole process's times are printed.
//
//   screen_bench [--experiments N] [--runs R] [--rate MB_PER_S] [--threads T]
//
// The default rate, 25 MB/s, is what a terminal multiplexer drew of the
// progress blocks of such a set on this machine (338 MB in 13.5 s).

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  long experiments = 1000000;
  int runs = 3;
  double megabytesPerSecond = 25;
  std::string threads;  // Empty: the program's default.
};

struct Run {
  double seconds = 0;
  long long screenBytes = 0;
  int status = -1;
};

std::string program() { return std::string(SUITE_BINARY_DIR) + "/ruvm/ruvm"; }

// Welcome, introduction, example 2, no tabulation, information, no
// transformation; type B, 100 per group, 4 interim tests, shift 0.5, the
// nominal P's .01 and .04, the experiments, one set.
std::string answers(long experiments) {
  return "1\n1\n2\n1\n1\n1\nB\n100\n4\n.5\n.01\n.04\n" + std::to_string(experiments) + "\n1\n";
}

int exitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child's side: into `directory`, answers on standard input, the
// program started with the seed fixed.
[[noreturn]] void startProgram(const std::string& directory, const Options& options) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  const int in = open("answers", O_RDONLY);
  if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
  close(in);
  setenv("TZ", "UTC", 1);
  setenv("LANG", "C.UTF-8", 1);
  const std::string path = program();
  if (options.threads.empty()) {
    execl(path.c_str(), path.c_str(), "--seed", "7", static_cast<char*>(nullptr));
  } else {
    execl(path.c_str(), path.c_str(), "--seed", "7", "--threads", options.threads.c_str(),
          static_cast<char*>(nullptr));
  }
  _exit(127);
}

std::string freshDirectory(const Options& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "screen-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::FILE* file = std::fopen((pattern + "/answers").c_str(), "w");
  const std::string text = answers(options.experiments);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return pattern;
}

Run toFile(const Options& options) {
  const std::string dir = freshDirectory(options);
  const std::string screen = dir + "/screen.txt";
  Run run;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
    close(out);
    startProgram(dir, options);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.status = exitStatus(status);
  run.screenBytes = static_cast<long long>(std::filesystem::file_size(screen));
  std::filesystem::remove_all(dir);
  return run;
}

// The reader takes what the terminal has, but never more than the rate
// allows since it began: a terminal emulator parses and draws every byte.
Run toTerminal(const Options& options) {
  const std::string dir = freshDirectory(options);
  Run run;
  int master = -1;
  winsize size{24, 80, 0, 0};
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) startProgram(dir, options);
  const double bytesPerSecond = options.megabytesPerSecond * 1e6;
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const double allowedAt = static_cast<double>(run.screenBytes) / bytesPerSecond;
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (allowedAt > now)
      std::this_thread::sleep_for(std::chrono::duration<double>(allowedAt - now));
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = read(master, chunk.data(), chunk.size());
    if (n <= 0) break;  // The program has ended and closed the terminal.
    run.screenBytes += n;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.status = exitStatus(status);
  close(master);
  std::filesystem::remove_all(dir);
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--experiments")
      options.experiments = std::atol(argv[i + 1]);
    else if (name == "--runs")
      options.runs = std::atoi(argv[i + 1]);
    else if (name == "--rate")
      options.megabytesPerSecond = std::atof(argv[i + 1]);
    else if (name == "--threads")
      options.threads = argv[i + 1];
    else {
      std::fprintf(stderr,
                   "usage: screen_bench [--experiments N] [--runs R] [--rate MB_PER_S] "
                   "[--threads T]\n");
      return 2;
    }
  }
  std::vector<double> file, terminal;
  long long fileBytes = 0, terminalBytes = 0;
  for (int r = 0; r < options.runs; ++r) {
    const Run f = toFile(options);
    const Run t = toTerminal(options);
    if (f.status != 0 || t.status != 0) {
      std::fprintf(stderr, "screen_bench: the program ended with status %d (file), %d (terminal)\n",
                   f.status, t.status);
      return 1;
    }
    file.push_back(f.seconds);
    terminal.push_back(t.seconds);
    fileBytes = f.screenBytes;
    terminalBytes = t.screenBytes;
    std::printf("run %d: file %.3f s (%.1f MB), terminal %.3f s (%.2f MB)\n", r + 1, f.seconds,
                static_cast<double>(f.screenBytes) / 1e6, t.seconds,
                static_cast<double>(t.screenBytes) / 1e6);
  }
  const double f = median(file), t = median(terminal);
  std::printf("%ld experiments, threads %s, terminal read at %.0f MB/s, medians of %d runs:\n",
              options.experiments, options.threads.empty() ? "default" : options.threads.c_str(),
              options.megabytesPerSecond, options.runs);
  std::printf("  screen to a file:  %.3f s, %.1f MB\n", f, static_cast<double>(fileBytes) / 1e6);
  std::printf("  screen a terminal: %.3f s, %.2f MB\n", t,
              static_cast<double>(terminalBytes) / 1e6);
  std::printf("  terminal / file:   %.2f\n", t / f);
  return 0;
}
