// Output through a temporary file renamed over the destination.
#include "common/atomic_file.h"

#include <utility>

#include "common/platform.h"
#include "common/temporary_names.h"

namespace plovik {

namespace {

// Writing to disk is started every this many bytes, so that the flush at commit finds little
// left to do and the disk works while the rest is produced.
constexpr std::size_t kWritebackStep = std::size_t{8} << 20;

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path destination, TemporaryFile kind,
                                   StagedFiles* staging)
    : destination_(std::move(destination)), kind_(kind), staging_(staging) {}

AtomicFileWriter::~AtomicFileWriter() {
  discard();
}

void AtomicFileWriter::discard() {
  if (file_ != platform::kNoFile) {
    (void)platform::closeFile(std::exchange(file_, platform::kNoFile));
    if (!temp_.empty()) platform::removeFile(temp_);
  }
}

std::error_code AtomicFileWriter::open() {
  if (error_ || file_ != platform::kNoFile)
    return error_ ? error_ : std::make_error_code(std::errc::file_exists);
  if (destination_.filename().empty())
    return error_ = std::make_error_code(std::errc::is_a_directory);
  const platform::FileStatus existing = platform::statusOf(destination_);
  exists_ = existing.exists;
  if (existing.folder) return error_ = std::make_error_code(std::errc::is_a_directory);
  if (const std::error_code ec = platform::checkDestination(destination_)) return error_ = ec;
  mode_ = existing.permissions;
  const std::filesystem::path folder = folderOf(destination_);
  temp_.clear();
  if (kind_ == TemporaryFile::kUnnamedWhereOffered) {
    std::error_code ec;
    file_ = platform::openUnnamedTemporary(folder, ec);
    if (ec) return error_ = ec;
    if (file_ != platform::kNoFile) return {};
  }
  return error_ = openNamed(folder);
}

std::error_code AtomicFileWriter::openNamed(const std::filesystem::path& folder) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temp_ = temporaryName(folder, attempt);
    const std::error_code ec = platform::createTemporary(temp_, file_);
    if (!ec) return {};
    if (ec != std::errc::file_exists) {
      temp_.clear();
      return ec;
    }
  }
  temp_.clear();
  return std::make_error_code(std::errc::file_exists);
}

std::error_code AtomicFileWriter::append(std::string_view bytes) {
  if (error_) return error_;
  if (file_ == platform::kNoFile)
    return error_ = std::make_error_code(std::errc::bad_file_descriptor);
  if (const std::error_code ec = platform::writeAll(file_, bytes)) {
    error_ = ec;
    discard();
    return error_;
  }
  written_ += bytes.size();
  if (written_ - flushedTo_ >= kWritebackStep) {
    platform::startWriteback(file_, flushedTo_, written_ - flushedTo_);
    flushedTo_ = written_;
  }
  return {};
}

std::error_code AtomicFileWriter::commit() {
  if (error_) return error_;
  if (file_ == platform::kNoFile)
    return error_ = std::make_error_code(std::errc::bad_file_descriptor);
  if (exists_) {
    if (const std::error_code ec = platform::keepPermissions(file_, mode_)) {
      error_ = ec;
      discard();
      return error_;
    }
  }
  StagedFiles own;
  StagedFiles& target = staging_ != nullptr ? *staging_ : own;
  // What may fail comes before the file is handed over, so this writer still removes it then.
  target.files_.reserve(target.files_.size() + 1);
  std::filesystem::path destination = destination_;
  target.files_.push_back({std::exchange(file_, platform::kNoFile), std::exchange(temp_, {}),
                           std::move(destination), false});
  const StagedFiles::File& file = target.files_.back();
  if (staging_ != nullptr) {
    // The disk starts on the rest now, so the flush of the whole run finds little left to do.
    platform::startWriteback(file.file, flushedTo_, 0);
    return {};
  }
  CommitCalls calls;
  StagedFiles* const groups[] = {&own};
  return error_ = commitStagedFiles(groups, Durability::kSyncEachFile, calls).front().error;
}

std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    std::string_view bytes, TemporaryFile kind,
                                    StagedFiles* staging) {
  AtomicFileWriter writer(destination, kind, staging);
  if (std::error_code ec = writer.open()) return ec;
  if (std::error_code ec = writer.append(bytes)) return ec;
  return writer.commit();
}

std::size_t removeStaleTemporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  std::size_t removed = 0;
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    const platform::ProcessId writer = writerOf(path.filename().string());
    // A writer that still runs may be between creating its file and locking it.
    if (writer == 0 || writer == platform::currentProcess() || platform::processExists(writer))
      continue;
    if (platform::removeIfAbandoned(path)) ++removed;
  }
  return removed;
}

}  // namespace plovik
