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
  locked = false;
}

void LineBlock::waitingForUser(bool waiting) {
  if (file == nullptr) return;
  if (waiting && locked) {
    file->unlock();
    locked = false;
  } else if (!waiting) {
    locked = file->lock(true, kLockPatience);
  }
}

TextFile::TextFile(FailureHandler& failure, FileSystem& files, LineBlock& block,
                   std::unique_ptr<OpenFile> file, Mode mode, std::string path)
    : failure_(&failure), files_(&files), block_(&block), file_(std::move(file)), open_(true),
      mode_(mode), path_(std::move(path)) {}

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
    patience_ = other.patience_;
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

bool TextFile::lock() {
  const bool had = file_->lock(true, patience_);
  patience_ = had ? kLockPatience : std::chrono::milliseconds(0);
  return had;
}

int TextFile::handOver() {
  // A line outside a block of our own still waits for another program's
  // block to end, so that it never lands inside it.
  const bool ownLock = mode_ == Mode::append && block_->file != file_.get() && lock();
  const int error = file_->write(pending_);
  if (ownLock) file_->unlock();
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
  block.file = file_.get();
  block.depth = 1;
  block.locked = lock();
}

void TextFile::endBlock() {
  if (!open_ || block_->file != file_.get()) return;
  LineBlock& block = *block_;
  if (--block.depth > 0) return;
  if (block.locked) file_->unlock();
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
    const int error = file_->sync();
    if (error != 0) failWith(error, false);
    block_->forget(file_.get());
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
    file_->sync();
    block_->forget(file_.get());
  }
  file_->close();
  file_.reset();
}

void TextFile::replaceFile(std::string_view contents) {
  // The new contents go to a file of our own making beside the old one and
  // then take its place in one step, so an interruption leaves either the
  // old file or the new one, never half of one.
  Opened temp = files_->createBeside(path_);
  if (!temp.file) {
    if (!cannotReplace(temp.error)) failWith(temp.error, false);
    rewriteInPlace(contents, temp.error);
    return;
  }
  int error = temp.file->write(contents);
  if (error == 0) error = temp.file->sync();
  const int closed = temp.file->close();
  if (error == 0) error = closed;
  if (error == 0) error = files_->rename(temp.path, path_);
  if (error == 0) return;
  files_->remove(temp.path);
  if (!cannotReplace(error)) failWith(error, false);
  rewriteInPlace(contents, error);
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
