#include "console/testing/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "console/run.h"
#include "console/stream_keyboard.h"
#include "console/stream_screen.h"

namespace console::testing {
namespace {

class FixedClock : public Clock {
 public:
  FixedClock(std::chrono::system_clock::time_point wall, double tick, int paceEvery)
      : wall_(wall), tick_(tick), paceEvery_(paceEvery) {}
  std::chrono::system_clock::time_point wallTime() override { return wall_; }
  double monotonicSeconds() override {
    now_ += tick_;
    return now_;
  }
  // The pace counts the questions instead of the time: due at the first
  // after the start, then at every paceEvery-th.
  void startPacing(std::chrono::milliseconds) override { paceAsked_ = 0; }
  bool paceDue() override { return paceAsked_++ % paceEvery_ == 0; }

 private:
  std::chrono::system_clock::time_point wall_;
  double tick_;
  int paceEvery_;
  long paceAsked_ = 0;
  double now_ = 1000;
};

class FixedEntropy : public EntropySource {
 public:
  std::uint64_t seed() override { return 0x5EED5EED12345678ull; }
};

void useUtc() {
  static const bool done = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
  }();
  (void)done;
}

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFileAt(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

Session::Session(std::string answers) : answers_(std::move(answers)) {
  useUtc();
  atTime(2026, 12, 22, 14, 25, 36);
}

Session::~Session() = default;

Session& Session::atTime(int year, int month, int day, int hour, int minute, int second,
                         int milliseconds) {
  useUtc();
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  const std::time_t t = timegm(&tm);
  wallTime_ = std::chrono::system_clock::from_time_t(t) + std::chrono::milliseconds(milliseconds);
  return *this;
}

Session& Session::tickSeconds(double seconds) {
  tick_ = seconds;
  return *this;
}

Session& Session::onTerminal(int paceEvery) {
  terminal_ = true;
  paceEvery_ = paceEvery > 0 ? paceEvery : 1;
  return *this;
}

Session& Session::withAnswers(std::string answers) {
  answers_ = std::move(answers);
  return *this;
}

Session& Session::onRealFiles(std::string directory) {
  realDirectory_ = std::move(directory);
  return *this;
}

int Session::run(const std::function<void(Console&)>& dialogue) {
  screen_.clear();
  StreamScreen screen(&screen_, terminal_);
  StreamKeyboard keyboard(answers_);
  FixedClock clock(wallTime_, tick_, paceEvery_);
  FixedEntropy entropy;
  const Platform platform =
      realDirectory_.empty()
          ? Platform{screen, keyboard, clock, entropy, ".", files_}
          : Platform{screen, keyboard, clock, entropy, realDirectory_, realFiles()};
  const int status = runDialogue(platform, dialogue);
  screen.flush();
  return status;
}

TempDir::TempDir() : path_(makeTempDir()) {}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const {
  return readFile(path_ + "/" + std::string(name));
}

void TempDir::writeFile(std::string_view name, std::string_view bytes) const {
  writeFileAt(path_ + "/" + std::string(name), bytes);
}

std::string executablePath(std::string_view program) {
  return std::string(SUITE_BINARY_DIR) + "/" + std::string(program) + "/" + std::string(program);
}

namespace {

/// Starts `program` in `directory` with `arguments`, `answers` on its
/// standard input and its standard output on a pipe; its standard error goes
/// to the pipe as well, or to `errorsFile` when one is named. Returns the
/// output and the exit status.
ProcessResult startAndWait(std::string_view program, const std::vector<std::string>& arguments,
                           std::string_view answers, const std::string& directory,
                           const std::string& errorsFile) {
  const std::string path = executablePath(program);
  const std::string input = directory + "/.answers";
  writeFileAt(input, answers);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    if (errorsFile.empty()) {
      dup2(out[1], STDERR_FILENO);
    } else {
      const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(errors, STDERR_FILENO);
    }
    close(out[0]);
    close(out[1]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("TZ", "UTC", 1);
    alarm(120);  // A program that hangs is ended rather than the test run.
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  ProcessResult result;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(chunk, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  unlink(input.c_str());
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ProcessResult runExecutable(std::string_view program, std::string_view answers,
                            const std::string& directory) {
  return startAndWait(program, {}, answers, directory, {});
}

CommandResult runCommand(std::string_view program, const std::vector<std::string>& arguments,
                         std::string_view answers, const std::string& directory) {
  const std::string errorsFile = directory + "/.errors";
  const ProcessResult run = startAndWait(program, arguments, answers, directory, errorsFile);
  CommandResult result{run.status, run.output, readFile(errorsFile)};
  unlink(errorsFile.c_str());
  return result;
}

}  // namespace console::testing
