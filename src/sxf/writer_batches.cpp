// Batches of features put into text apart from the writer, and the writer taking them in: each
// feature judged by the rules taken from the writer, the batch numbered ahead where its place
// in the file is known.
#include "sxf/writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/messages.h"
#include "sxf/block_frame.h"
#include "sxf/declarations.h"
#include "sxf/feature_arguments.h"
#include "sxf/number_format.h"
#include "sxf/writable.h"

namespace plovik::sxf {

using writer_detail::dataVersionOf;
using writer_detail::emitArguments;
using writer_detail::kClose;
using writer_detail::keywordInfo;
using writer_detail::keywordRowOf;
using writer_detail::kFrameRoom;
using writer_detail::kOpen;

namespace {

// The checks of a batch's features: its rules, and its lines for what it reports.
class BatchContext {
 public:
  BatchContext(const BatchRules& rules, std::vector<BatchLine>& lines)
      : rules_(rules), lines_(lines) {}

  bool layerDeclared(int code, bool zeroAllowed) const {
    return rules_.declared.tables.layer(code, zeroAllowed);
  }
  bool colourDeclared(int code) const { return rules_.declared.tables.colour(code); }
  bool lineTypeDeclared(int code) const { return rules_.declared.tables.lineType(code); }
  bool widthDeclared(int code) const { return rules_.declared.tables.width(code); }
  bool fontDeclared(int code) const { return rules_.declared.tables.font(code); }
  bool curveUsable(int code) const { return rules_.declared.curve(code, inCurve()); }
  bool inCurve() const { return rules_.assembly == AssemblyKind::kCurve; }
  // A batch takes no placement, so no figure name reaches this.
  Refusal placementRefusal(const std::string&) const {
    return refusalLine(DeclarationRefusal::kUnknownFigure);
  }
  Refusal takeString(std::string_view keyword, std::string_view in, bool mayBeEmpty,
                     std::string& out) {
    bool changed = false;
    const Refusal refusal = writableString(in, mayBeEmpty, out, changed);
    if (!refusal && changed) {
      lines_.push_back(BatchLine{keyword, {}, kCodeStringChanged, msg::kSxfStringChanged, true});
    }
    return refusal;
  }

 private:
  const BatchRules& rules_;
  std::vector<BatchLine>& lines_;
};

}  // namespace

int FeatureBatch::refuse(std::string_view keyword, int code, std::string_view text, bool own) {
  BatchLine& line = lines_.emplace_back();
  if (own) {
    line.ownFirst = keyword;
  } else {
    line.first = keyword;
  }
  line.code = code;
  line.text = text;
  return -code;
}

void FeatureBatch::mark(std::size_t tag) {
  BatchLine line;
  line.isMark = true;
  line.tag = tag;
  lines_.push_back(std::move(line));
}

int FeatureBatch::feature(const SXFfeature& f) {
  std::string_view refusedKeyword;
  const int row = keywordRowOf(f, refusedKeyword);
  if (row < 0) return refuse(refusedKeyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword, true);
  const KeywordInfo& info = keywordInfo(row);
  const std::string_view kw = info.fileKeyword;
  if (!rules_->assembly) return refuse(kw, kCodeNoAssembly, msg::kSxfNoAssembly);
  // Whether a figure may be placed depends on the placements written before, which a batch
  // filled beside others cannot know.
  if (std::holds_alternative<SXFsfig_locate_rec>(f)) {
    return refuse(kw, kCodeWrongMode, msg::kSxfWrongMode);
  }
  if (rules_->assembly == AssemblyKind::kCurve && !takenInCurve(info)) {
    return refuse(kw, kCodeNotInCurve, msg::kSxfNotInCurve);
  }
  if (dataVersionOf(info) > rules_->newestVersion)
    return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  const std::size_t mark = text_.size();
  char head[64];
  head[0] = static_cast<char>('0' + static_cast<int>(info.marker));
  const std::size_t n = std::min(kw.size(), sizeof head - 2);
  std::memcpy(head + 1, kw.data(), n);
  head[n + 1] = '(';
  text_.append(head, n + 2);
  BatchContext context(*rules_, lines_);
  if (const Refusal refusal = emitArguments(context, text_, info, f)) {
    text_.resize(mark);
    return refuse(kw, refusal.code, refusal.text);
  }
  text_.append(")\n", 2);
  ++blocks_;
  version_ = std::max(version_, dataVersionOf(info));
  return 0;
}

void FeatureBatch::reserve(std::size_t bytes) {
  text_.reserve(bytes);
  // The file form of a short block is about a third longer.
  (void)numbered_.room(bytes + bytes / 2);
}

void FeatureBatch::number(std::int64_t after) {
  char* const start = numbered_.room(text_.size() + blocks_ * kFrameRoom);
  char* p = start;
  std::int64_t instance = after;
  std::size_t pos = 0;
  while (pos < text_.size()) {
    const std::size_t end = text_.find('\n', pos);
    const auto marker = static_cast<std::size_t>(text_[pos] - '0');
    instance = instanceAfter(instance, 1);
    std::memcpy(p, kOpen[marker].data(), kOpen[marker].size());
    p = writeInt(p + kOpen[marker].size(), 0, instance);
    std::memcpy(p, " = ", 3);
    p += 3;
    std::memcpy(p, text_.data() + pos + 1, end - pos - 1);
    p += end - pos - 1;
    std::memcpy(p, kClose[marker].data(), kClose[marker].size());
    p += kClose[marker].size();
    pos = end + 1;
  }
  numbered_.setSize(static_cast<std::size_t>(p - start));
  text_.clear();
  after_ = after;
}

void FeatureBatch::clear() {
  text_.clear();
  numbered_.clear();
  after_.reset();
  blocks_ = 0;
  version_ = 20;
  lines_.clear();
}

void SfcWriter::batchRules(BatchRules& rules) const {
  rules.declared = declared_;
  rules.assembly = open_.kind;
  rules.opening = openings_;
  // Once the header is written, its version is the newest a feature may have; before, a batch
  // keeps to the features the file holds, so that the header it gets is the one it would.
  rules.newestVersion = file_ != nullptr ? headerVersion_ : dataVersion_;
}

int SfcWriter::append(FeatureBatch& batch, const std::function<void(std::size_t)>& onMark) {
  if (batch.rules_->opening != openings_ || batch.rules_->assembly != open_.kind) {
    batch.clear();
    return refuse("SXFwrite_next_feature", kCodeWrongMode, msg::kSxfWrongMode);
  }
  for (const BatchLine& line : batch.lines_) {
    if (line.isMark) {
      if (onMark) onMark(line.tag);
    } else {
      log_.add(line.ownFirst.empty() ? line.first : line.ownFirst, line.code, line.text, {},
               line.warning);
    }
  }
  if (!open_.kind) {
    batch.clear();  // every feature was refused
    return 0;
  }
  const std::size_t section = sectionOf(*open_.kind);
  if (batch.after_) {
    // Numbered by its caller as they follow the block written last; anything else would put
    // wrong numbers into the file.
    if (!writeFailed_ && lastInstanceIfFixed() != batch.after_) {
      batch.clear();
      return refuse("SXFwrite_next_feature", kCodeWrongMode, msg::kSxfWrongMode);
    }
    if (!out_.empty()) (void)writeOut();
    if (!writeFailed_) keepWriteError(file_->append(batch.numbered_.view()));
    instance_ = instanceAfter(instance_, batch.blocks_);
  }
  blockCounts_[section] += batch.blocks_;
  open_.members += batch.blocks_;
  dataVersion_ = std::max(dataVersion_, batch.version_);
  const std::size_t bytes = batch.text_.size();
  if (bytes > 0) {
    // The batch's text becomes a chunk of the section as it is; the batch fills a spare one next.
    std::deque<SectionText>& chunks = sections_[section];
    if (!chunks.empty() && chunks.back().empty()) {
      keepSpare(std::move(chunks.back()));
      chunks.pop_back();
    }
    chunks.push_back(std::move(batch.text_));
    batch.text_ = SectionText();
    if (!spareText_.empty()) {
      spareBytes_ -= spareText_.back().capacity();
      batch.text_ = std::move(spareText_.back());
      spareText_.pop_back();
    }
  }
  batch.clear();
  buffered_ += bytes;
  // Once this part of the file is being written, a batch is written at once, so that the next
  // can be numbered ahead (see lastInstanceIfFixed).
  const bool streaming = file_ != nullptr && streamSection_ == section;
  if (bytes > 0 && (streaming || buffered_ >= kStreamThreshold)) streamUpTo(section);
  return 0;
}

void SfcWriter::startWriting() {
  if (open_.kind) streamUpTo(sectionOf(*open_.kind));
}

std::optional<std::int64_t> SfcWriter::lastInstanceIfFixed() const {
  if (file_ == nullptr || !open_.kind || writeFailed_) return std::nullopt;
  const std::size_t section = sectionOf(*open_.kind);
  if (streamSection_ != section) return std::nullopt;
  for (const SectionText& chunk : sections_[section]) {
    if (!chunk.empty()) return std::nullopt;
  }
  return instance_;
}

}  // namespace plovik::sxf
