/*
 * Keeps one directory in memory as a map from names to shared nodes and answers the file system
 * interface from it. A path is first cut down to a name, and the name finds the node that holds
 * the bytes, the lock state and the faults set by the test. An open file shares its node with the
 * map, so it goes on working after its name is renamed, replaced or removed. Faults are looked at
 * on opening, writing, locking, renaming or removing. Open files write to the directory's journal
 * and draw on its disk budget, so the MemoryFiles must outlive them.
 */
#include "console/testing/memory_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console::testing {

class MemoryFiles::File : public OpenFile {
 public:
  File(MemoryFiles& files, std::string name, std::shared_ptr<Node> node, bool append)
      : files_(files), name_(std::move(name)), node_(std::move(node)), append_(append) {}
  // Letting go here writes to the journal when a lock is still held, which needs the MemoryFiles
  // to be alive.
  ~File() override { unlock(); }

  FileKind kind() const override { return node_->kind; }

  // The journal gets the full bytes before anything can fail, so it shows what was attempted, not
  // what was stored.
  int write(std::string_view bytes) override {
    files_.journal_.push_back("write " + name_ + " " + std::string(bytes));
    if (node_->kind == FileKind::directory) return EISDIR;
    std::size_t size = bytes.size();
    // take() cuts size down to what fits. With 5 bytes left, a write of 8 stores the first 5,
    // moves the position by 5 and returns ENOSPC.
    const bool whole = files_.take(size);
    if (node_->kind == FileKind::regular) {
      if (append_) {
        node_->bytes.append(bytes.substr(0, size));
      } else {
        // The start is held to the end of the bytes because std::string::replace throws beyond it.
        // Its count is clipped at the end, so a write can overlap and extend: "XYZ" at position 4
        // of "abcdef" gives "abcdXYZ".
        node_->bytes.replace(std::min(position_, node_->bytes.size()), size, bytes.substr(0, size));
      }
    }
    position_ += size;
    return whole ? 0 : ENOSPC;
  }

  // Errors come back as negative errno values, since 0 stands for the end of the input. A FIFO
  // acts as one with nothing to read yet, and a device is at its end at once.
  long read(char* buffer, std::size_t size) override {
    if (node_->kind == FileKind::directory) return -EISDIR;
    if (node_->kind == FileKind::other) return -EAGAIN;
    if (node_->kind != FileKind::regular || position_ >= node_->bytes.size()) return 0;
    const std::size_t n = std::min(size, node_->bytes.size() - position_);
    std::memcpy(buffer, node_->bytes.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }

  int rewrite(std::string_view bytes) override {
    files_.journal_.push_back("rewrite " + name_ + " " + std::string(bytes));
    std::size_t size = bytes.size();
    const bool whole = files_.take(size);
    if (node_->kind == FileKind::regular) {
      node_->bytes.replace(0, std::min(size, node_->bytes.size()), bytes.substr(0, size));
      // The old tail is cut off after a complete rewrite only. With 3 bytes left on the disk,
      // rewriting 10 bytes with 6 new ones changes the first 3 and leaves the other 7 as they
      // were.
      if (whole) node_->bytes.resize(size);
    }
    return whole ? 0 : ENOSPC;
  }

  int sync() override { return 0; }

  bool lock(bool exclusive, std::chrono::milliseconds patience) override {
    // Giving up the file's own lock first lets it go from shared to exclusive without blocking
    // itself. If the new lock is then refused, the old one is gone too.
    unlock();
    // Waiting without a limit outlasts a holder that lets go in the end.
    if (node_->lockRefusals > 0 && patience == std::chrono::milliseconds::max()) {
      node_->lockRefusals = 0;
    }
    if (node_->lockRefusals != 0) {
      // A positive count runs down by one for each refused try, so 2 refuses two limited waits and
      // lets the third through. A negative count stays and refuses them all.
      if (node_->lockRefusals > 0) --node_->lockRefusals;
      files_.journal_.push_back("lock refused " + name_);
      return false;
    }
    // This is a conflict with another File open on the same node. It fails at once whatever the
    // patience, and leaves no journal entry.
    if (node_->exclusiveLock || (exclusive && node_->sharedLocks > 0)) return false;
    if (exclusive) {
      node_->exclusiveLock = true;
    } else {
      ++node_->sharedLocks;
    }
    held_ = exclusive ? Held::exclusive : Held::shared;
    files_.journal_.push_back("lock " + name_);
    return true;
  }

  void unlock() override {
    // Unlocking twice does nothing the second time, so close() followed by the destructor gives a
    // single journal entry.
    if (held_ == Held::none) return;
    if (held_ == Held::exclusive) {
      node_->exclusiveLock = false;
    } else {
      --node_->sharedLocks;
    }
    held_ = Held::none;
    files_.journal_.push_back("unlock " + name_);
  }

  bool endsMidLine() override {
    return node_->kind == FileKind::regular && !node_->bytes.empty() && node_->bytes.back() != '\n';
  }

  int close() override {
    unlock();
    return 0;
  }

 private:
  enum class Held { none, shared, exclusive };
  MemoryFiles& files_;
  std::string name_;
  std::shared_ptr<Node> node_;
  bool append_;
  std::size_t position_ = 0;
  Held held_ = Held::none;
};

MemoryFiles::MemoryFiles(std::string directory) : directory_(std::move(directory)) {}

MemoryFiles::~MemoryFiles() = default;

// With the directory ".", "./a" gives "a", while "a", "./a/b" and "other/a" all give "".
std::string MemoryFiles::nameOf(const std::string& path) const {
  std::string prefix = directory_;
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  if (path.compare(0, prefix.size(), prefix) != 0) return {};
  std::string name = path.substr(prefix.size());
  return name.find('/') == std::string::npos ? name : std::string();
}

// Creates an empty regular file when the name is new, so setting a fault on a missing name also
// makes that file exist.
MemoryFiles::Node& MemoryFiles::node(std::string_view name) {
  auto found = nodes_.find(name);
  if (found == nodes_.end()) {
    found = nodes_.emplace(std::string(name), std::make_shared<Node>()).first;
  }
  return *found->second;
}

std::string MemoryFiles::contents(std::string_view name) const {
  const auto found = nodes_.find(name);
  return found == nodes_.end() ? std::string() : found->second->bytes;
}

bool MemoryFiles::exists(std::string_view name) const { return nodes_.count(name) != 0; }

void MemoryFiles::put(std::string_view name, std::string_view bytes) {
  Node& file = node(name);
  // The node is changed in place: files already open see the new bytes, and faults set earlier
  // stay.
  file.kind = FileKind::regular;
  file.bytes = std::string(bytes);
}

std::vector<std::string> MemoryFiles::names() const {
  std::vector<std::string> all;
  for (const auto& entry : nodes_) all.push_back(entry.first);
  return all;
}

void MemoryFiles::place(std::string_view name, FileKind kind) {
  Node& file = node(name);
  file.kind = kind;
  file.bytes.clear();
}

void MemoryFiles::fillDiskAfter(std::size_t bytes) {
  diskLimited_ = true;
  diskLeft_ = bytes;
}

void MemoryFiles::denyWriting(std::string_view name) { node(name).writable = false; }

void MemoryFiles::refuseNewFiles() { newFilesRefused_ = true; }

void MemoryFiles::refuseReplacing(std::string_view name) { node(name).replaceable = false; }

void MemoryFiles::holdLockElsewhere(std::string_view name, int refusals) {
  node(name).lockRefusals = refusals;
}

void MemoryFiles::keepInPlace(std::string_view name) { node(name).inPlaceOnly = true; }

// Lowers size to what the disk still holds and charges that much to the budget, which is shared by
// all files of the directory.
bool MemoryFiles::take(std::size_t& size) {
  if (!diskLimited_) return true;
  const bool whole = size <= diskLeft_;
  size = std::min(size, diskLeft_);
  diskLeft_ -= size;
  return whole;
}

FileKind MemoryFiles::kindOf(const std::string& path) {
  const auto found = nodes_.find(nameOf(path));
  return found == nodes_.end() ? FileKind::missing : found->second->kind;
}

// Creation is refused before any node is made. Kind and permission matter for writing alone, so a
// directory opens for input and its reads then give EISDIR.
Opened MemoryFiles::open(const std::string& path, bool write, bool create, bool append) {
  const std::string name = nameOf(path);
  auto found = nodes_.find(name);
  if (name.empty() || (found == nodes_.end() && !create)) return {nullptr, ENOENT, path};
  if (found == nodes_.end()) {
    if (newFilesRefused_) return {nullptr, EACCES, path};
    found = nodes_.emplace(name, std::make_shared<Node>()).first;
  }
  const Node& file = *found->second;
  if (write && file.kind == FileKind::directory) return {nullptr, EISDIR, path};
  if (write && file.kind == FileKind::other) return {nullptr, ENXIO, path};
  if (write && !file.writable) return {nullptr, EACCES, path};
  return {std::make_unique<File>(*this, name, found->second, append), 0, path};
}

Opened MemoryFiles::openAppend(const std::string& path) { return open(path, true, true, true); }

Opened MemoryFiles::openInput(const std::string& path) { return open(path, false, false, false); }

// Neither creates nor empties the file: writes start over the old bytes at position 0.
Opened MemoryFiles::openExisting(const std::string& path) { return open(path, true, false, false); }

Opened MemoryFiles::createBeside(const std::string& path) {
  if (nameOf(path).empty()) return {nullptr, ENOENT, path};
  if (newFilesRefused_) return {nullptr, EACCES, path};
  // The counter only goes up, so repeated calls for "./a" give "./a.1.new", then "./a.2.new".
  const std::string temp = path + "." + std::to_string(++created_) + ".new";
  nodes_.emplace(nameOf(temp), std::make_shared<Node>());
  Opened opened = open(temp, true, false, false);
  opened.path = temp;
  return opened;
}

// Tells the caller about keepInPlace; rename() does not look at that flag itself.
bool MemoryFiles::mayReplace(const std::string& path) {
  const auto found = nodes_.find(nameOf(path));
  return found == nodes_.end() || !found->second->inPlaceOnly;
}

WriteTarget MemoryFiles::writeTargetOf(const std::string& path) {
  // No links in memory: the name is where the file goes.
  if (nameOf(path).empty()) return {{}, FileKind::missing, ENOENT};
  return {path, kindOf(path), 0};
}

bool MemoryFiles::sameFile(const std::string& a, const std::string& b) {
  const std::string name = nameOf(a);
  return !name.empty() && name == nameOf(b) && nodes_.count(name) > 0;
}

void MemoryFiles::removeLeftoversBeside(const std::string& path) {
  journal_.push_back("remove leftovers beside " + nameOf(path));
}

int MemoryFiles::rename(const std::string& from, const std::string& to) {
  const std::string source = nameOf(from);
  const std::string target = nameOf(to);
  // Recorded before the checks, so a failed rename appears in the journal as well.
  journal_.push_back("rename " + source + " " + target);
  const auto found = nodes_.find(source);
  if (source.empty() || target.empty() || found == nodes_.end()) return ENOENT;
  if (newFilesRefused_) return EACCES;
  const auto old = nodes_.find(target);
  if (old != nodes_.end()) {
    if (old->second->kind == FileKind::directory) return EISDIR;
    if (!old->second->replaceable) return EPERM;
  }
  // The node is held here because erasing its entry ends the iterator and the map's share. This
  // order also lets a file be renamed to its own name.
  std::shared_ptr<Node> moved = found->second;
  nodes_.erase(found);
  nodes_[target] = std::move(moved);
  return 0;
}

int MemoryFiles::remove(const std::string& path) {
  const auto found = nodes_.find(nameOf(path));
  if (found == nodes_.end()) return ENOENT;
  if (newFilesRefused_) return EACCES;
  if (!found->second->replaceable) return EPERM;
  if (found->second->kind == FileKind::directory) return EISDIR;
  nodes_.erase(found);
  return 0;
}

}  // namespace console::testing
