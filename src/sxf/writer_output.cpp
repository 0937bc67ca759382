// The writer's output: the header, then each section's blocks numbered and framed, written to
// the file as they are ready or put together whole at the end.
#include "sxf/writer.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/atomic_file.h"
#include "common/messages.h"
#include "sxf/block_frame.h"
#include "sxf/header.h"
#include "sxf/number_format.h"

namespace plovik::sxf {

using writer_detail::kClose;
using writer_detail::kOpen;

void SfcWriter::closeFile() {
  closeAssembly();
  if (!sheetWritten_) {
    warn("drawing_sheet_feature", kCodeNoSheet, msg::kSxfNoSheet);
    (void)sheet(SXFsheet_rec{});  // A3 landscape, always accepted
    closeAssembly();
  }
}

void SfcWriter::emitHeader(std::string& out) const {
  std::string version = "PLOVIK_SXF_Ver1.0$$";
  version += dataVersion_ == 31 ? "3.1" : dataVersion_ == 30 ? "3.0" : "2.0";
  appendHeader(out, path_.filename().string(), time_, author_, organisation_, version, translator_);
}

template <typename Flush>
bool SfcWriter::emitSection(std::size_t section, std::string& out, std::size_t step,
                            Flush&& flush) {
  std::deque<SectionText>& chunks = sections_[section];
  // Counted in a local for the loop, and kept when the section is done or a flush fails.
  std::int64_t instance = instance_;
  const auto keepCount = [&] { instance_ = instance; };
  while (!chunks.empty()) {
    SectionText& s = chunks.front();
    std::size_t pos = 0;
    while (pos < s.size()) {
      const std::size_t end = s.find('\n', pos);
      const auto marker = static_cast<std::size_t>(s[pos] - '0');
      instance = instanceAfter(instance, 1);
      // "\r\n/*SXF3.1\r\n#123450 = " put together first, then appended with the body.
      char head[kNumberRoom + 16];
      std::memcpy(head, kOpen[marker].data(), kOpen[marker].size());
      char* h = writeInt(head + kOpen[marker].size(), 0, instance);
      std::memcpy(h, " = ", 3);
      out.append(head, static_cast<std::size_t>(h + 3 - head));
      out.append(s.data() + pos + 1, end - pos - 1);
      out += kClose[marker];
      pos = end + 1;
      if (out.size() >= step && !flush(out)) {
        keepCount();
        return false;
      }
    }
    if (chunks.size() == 1) {
      // Written: the last chunk stays for the blocks still to come.
      s.clear();
      break;
    }
    keepSpare(std::move(chunks.front()));  // written: kept for a batch, or given back at once
    chunks.pop_front();
  }
  keepCount();
  return true;
}

bool SfcWriter::writeOut() {
  if (!writeFailed_) keepWriteError(file_->append(out_));
  out_.clear();
  return !writeFailed_;
}

void SfcWriter::streamUpTo(std::size_t section) {
  if (!stream_ || writeFailed_) return;
  const FileFlush flush{this};
  if (file_ == nullptr) {
    file_ =
        std::make_unique<AtomicFileWriter>(path_, TemporaryFile::kUnnamedWhereOffered, staging_);
    out_.reserve(kWriteStep + (std::size_t{64} << 10));
    keepWriteError(file_->open());
    headerVersion_ = dataVersion_;
    emitHeader(out_);
  }
  // The parts before `section` can get nothing more: they go to the file whole.
  for (; streamSection_ <= section; ++streamSection_) {
    if (!emitSection(streamSection_, out_, kWriteStep, flush)) break;
    if (streamSection_ == section) break;
  }
  buffered_ = 0;
  for (std::size_t s = streamSection_ + 1; s < kSectionCount; ++s) {
    for (const SectionText& chunk : sections_[s]) buffered_ += chunk.size();
  }
}

std::string SfcWriter::finish() {
  closeFile();
  std::size_t total = 1024;
  for (const auto& chunks : sections_) {
    for (const SectionText& s : chunks) total += s.size();
  }
  for (std::size_t n : blockCounts_) total += n * 32;
  std::string out;
  out.reserve(total);
  emitHeader(out);
  // Kept in memory, the flush cannot fail.
  auto keep = [](std::string&) { return true; };
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    (void)emitSection(s, out, static_cast<std::size_t>(-1), keep);
  }
  out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  return out;
}

int SfcWriter::close() {
  closeFile();
  // What is left is written now, through a buffer of a megabyte used over and over.
  if (file_ == nullptr) {
    file_ =
        std::make_unique<AtomicFileWriter>(path_, TemporaryFile::kUnnamedWhereOffered, staging_);
    out_.reserve(kWriteStep + (std::size_t{64} << 10));
    keepWriteError(file_->open());
    headerVersion_ = dataVersion_;
    emitHeader(out_);
  }
  const FileFlush flush{this};
  for (; streamSection_ < kSectionCount && !writeFailed_; ++streamSection_) {
    if (!emitSection(streamSection_, out_, kWriteStep, flush)) break;
  }
  out_ += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
  if (writeOut()) keepWriteError(file_->commit());
  const bool ok = !writeFailed_;
  file_.reset();
  if (!ok) return refuse("SXFclose_part21", kCodeCannotWrite, msg::kSxfCannotWrite);
  return 0;
}

}  // namespace plovik::sxf
