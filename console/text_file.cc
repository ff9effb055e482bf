#include "console/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "console/answer_parser.h"
#include "console/failure_text.h"

namespace console {
namespace {

// Errors of a directory that takes no new file, or of a name that may not
// be replaced; the file itself may still be rewritten in place.
bool cannotReplace(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

}  // namespace

void LineBlock::forget(const OpenFile* closed) {
  if (file != closed) return;
  file = nullptr;
  depth = 0;
  lines.clear();
  failure = nullptr;
}

void LineBlock::waitingForUser() {
  if (file == nullptr || lines.empty()) return;
  if (const int error = handOver(); error != 0) failure->fail(failureText(error, false, false));
}

int LineBlock::handOver() {
  const int error = writeUnderLock(*file, lines, path, *failure, waitSaid);
  lines.clear();
  return error;
}

int writeUnderLock(OpenFile& file, std::string_view bytes, const std::string& path,
                   FailureHandler& failure, bool& waitSaid) {
  // Programs hold the lock for one write only: a wait is short, unless one
  // was stopped in the middle of its write or something else keeps it.
  bool locked = file.lock(true, kLockPatience);
  if (!locked && file.kind() == FileKind::regular) {
    if (!waitSaid) {
      waitSaid = true;
      const std::size_t slash = path.rfind('/');
      failure.note("Waiting for another program to let go of " +
                   (slash == std::string::npos ? path : path.substr(slash + 1)) + ".");
    }
    locked = file.lock(true, kLockWaitedFor);
  }
  // A line cut short (a full disk, a limit on the size of files, in this
  // run or another) is ended first: the next line starts on its own.
  int error = file.endsMidLine() ? file.write("\r\n") : 0;
  if (error == 0) error = file.write(bytes);
  if (locked) file.unlock();
  return error;
}

TextFile::TextFile(FailureHandler& failure, FileSystem& files, LineBlock& block,
                   std::unique_ptr<OpenFile> file, Mode mode, std::string path)
    : failure_(&failure),
      files_(&files),
      block_(&block),
      file_(std::move(file)),
      open_(true),
      mode_(mode),
      path_(std::move(path)) {}

TextFile::TextFile(TextFile&& other) noexcept { *this = std::move(other); }

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    closeQuietly();
    failure_ = std::exchange(other.failure_, nullptr);
    files_ = std::exchange(other.files_, nullptr);
    block_ = std::exchange(other.block_, nullptr);
    file_ = std::move(other.file_);
    open_ = std::exchange(other.open_, false);
    mode_ = other.mode_;
    path_ = std::move(other.path_);
    pending_ = std::move(other.pending_);
    input_ = std::move(other.input_);
    inputPos_ = other.inputPos_;
    inputEnd_ = other.inputEnd_;
  }
  return *this;
}

TextFile::~TextFile() { closeQuietly(); }

void TextFile::fail(std::string_view message) {
  failure_->fail(message);
  // A handler that came back would let the program go on as if the file
  // held what was written.
  std::abort();
}

void TextFile::failWith(int error, bool reading) { fail(failureText(error, false, reading)); }

void TextFile::put(std::string_view cp437) {
  if (!open_ || mode_ == Mode::input) return;
  pending_.append(cp437);
}

void TextFile::putLineEnd() {
  if (!open_ || mode_ == Mode::input) return;
  pending_.append("\r\n");
  // New contents are handed over whole when the file is closed.
  if (mode_ == Mode::append) writeOut();
}

int TextFile::handOver() {
  // Lines inside a block wait for the block's end; a line outside one is
  // written under the lock too, so that it never lands inside another
  // program's block.
  if (mode_ == Mode::append && block_->file == file_.get()) {
    block_->lines += std::exchange(pending_, {});
    return 0;
  }
  const int error = mode_ == Mode::append
                        ? writeUnderLock(*file_, pending_, path_, *failure_, block_->waitSaid)
                        : file_->write(pending_);
  pending_.clear();
  return error;
}

void TextFile::writeOut() {
  if (pending_.empty()) return;
  const int error = handOver();
  if (error != 0) failWith(error, false);
}

void TextFile::beginBlock() {
  if (!open_ || mode_ != Mode::append) return;
  LineBlock& block = *block_;
  if (block.file == file_.get()) {
    ++block.depth;
    return;
  }
  if (block.file != nullptr) return;
  writeOut();
  block.file = file_.get();
  block.depth = 1;
  block.lines.clear();
  block.path = path_;
  block.failure = failure_;
}

void TextFile::endBlock() {
  if (!open_ || block_->file != file_.get()) return;
  LineBlock& block = *block_;
  if (--block.depth > 0) return;
  writeOut();
  const int error = block.handOver();
  block.forget(file_.get());
  if (error != 0) failWith(error, false);
}

int TextFile::endBlockWithError() {
  if (!open_ || block_->file != file_.get()) return 0;
  LineBlock& block = *block_;
  if (--block.depth > 0) return 0;
  block.lines += std::exchange(pending_, {});
  const int error = block.handOver();
  block.forget(file_.get());
  return error;
}

void TextFile::endBlockQuietly() noexcept {
  if (!open_ || block_->file != file_.get()) return;
  LineBlock& block = *block_;
  if (--block.depth > 0) return;
  block.lines += std::exchange(pending_, {});
  block.handOver();
  block.forget(file_.get());
}

bool TextFile::fillInput() {
  if (inputEnd_) return false;
  char chunk[4096];
  const long n = file_->read(chunk, sizeof chunk);
  if (n < 0) failWith(static_cast<int>(-n), true);
  if (n == 0) {
    inputEnd_ = true;
    return false;
  }
  input_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

float TextFile::readNumber() {
  if (!open_ || mode_ != Mode::input) fail("Bad file mode");
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (;;) {
    while (inputPos_ < input_.size() && separator(input_[inputPos_])) ++inputPos_;
    if (inputPos_ < input_.size()) break;
    if (!fillInput()) fail("Input past end of file");
  }
  std::size_t end = inputPos_;
  for (;;) {
    while (end < input_.size() && !separator(input_[end]) && input_[end] != ',') ++end;
    if (end < input_.size() || !fillInput()) break;
  }
  const std::string_view item = std::string_view(input_).substr(inputPos_, end - inputPos_);
  const NumberAnswer answer = parseNumberAnswer(item);
  inputPos_ = end < input_.size() && input_[end] == ',' ? end + 1 : end;
  return answer.status == NumberAnswer::Status::accepted ? answer.value : 0.0f;
}

void TextFile::closeFile() {
  if (!open_) return;
  open_ = false;
  if (mode_ == Mode::output) {
    const std::string contents = std::exchange(pending_, {});
    replaceFile(contents);
    return;
  }
  if (mode_ == Mode::append) {
    writeOut();
    if (block_->file == file_.get()) {
      const int error = block_->handOver();
      block_->forget(file_.get());
      if (error != 0) failWith(error, false);
    }
    const int error = file_->sync();
    if (error != 0) failWith(error, false);
  }
  const int error = file_->close();
  file_.reset();
  if (error != 0 && mode_ != Mode::input) failWith(error, false);
}

void TextFile::closeQuietly() noexcept {
  if (!open_) return;
  open_ = false;
  // New contents that were never closed are dropped: the old file stays.
  if (!file_) return;
  if (mode_ == Mode::append) {
    if (!pending_.empty()) handOver();
    if (block_->file == file_.get()) {
      block_->handOver();
      block_->forget(file_.get());
    }
    file_->sync();
  }
  file_->close();
  file_.reset();
}

void TextFile::replaceFile(std::string_view contents) {
  // The new contents go to a file of our own making beside the old one and
  // then take its place in one step, so an interruption leaves either the
  // old file or the new one, never half of one.
  // A link would become a file, and another user's file one of ours that
  // the user may no longer write: such a file is rewritten in place.
  if (!files_->mayReplace(path_)) {
    rewriteInPlace(contents, EPERM);
    return;
  }
  const int error = replaceWholeFile(*files_, path_, contents);
  if (error == 0) return;
  if (!cannotReplace(error)) failWith(error, false);
  rewriteInPlace(contents, error);
}

int replaceWholeFile(FileSystem& files, const std::string& path, std::string_view bytes) {
  Opened temp = files.createBeside(path);
  if (!temp.file) return temp.error;
  // The file stays open until it has taken its place: while it is open no
  // other program takes it for one left by a killed run.
  int error = temp.file->write(bytes);
  if (error == 0) error = temp.file->sync();
  if (error == 0) error = files.rename(temp.path, path);
  const int closed = temp.file->close();
  if (error == 0) error = closed;
  if (error != 0 && files.kindOf(temp.path) != FileKind::missing) files.remove(temp.path);
  return error;
}

void TextFile::rewriteInPlace(std::string_view contents, int replaceError) {
  // Where no file can be made beside it, or its name cannot be given to
  // another, the file is written over: a short text in one write.
  Opened opened = files_->openExisting(path_);
  if (!opened.file) failWith(opened.error == ENOENT ? replaceError : opened.error, false);
  if (opened.file->kind() != FileKind::regular) {
    opened.file->close();
    fail("Permission denied");
  }
  opened.file->lock(true, kLockPatience);
  int error = opened.file->rewrite(contents);
  if (error == 0) error = opened.file->sync();
  const int closed = opened.file->close();
  if (error == 0) error = closed;
  if (error != 0) failWith(error, false);
}

}  // namespace console
