// One stretch of the data section: blocks scanned, instances parsed, features kept, the rest
// noted as events.
#include "sxf/chunk_indexer.h"

#include <algorithm>

#include "common/messages.h"
#include "sxf/keywords.h"
#include "sxf/message_log.h"

namespace plovik::sxf {

namespace {

// Turns one stretch of the file into arrays and events without knowing anything of the other
// stretches, so that several can be parsed at once. Control runs from the scanner to onBlock,
// which parses a block's text instance by instance. Plain features go straight into the chunk's
// arrays, while tables, assemblies and error lines become events in the order met, because their
// codes, members and limits depend on what earlier stretches held. A second, lighter pass counts
// listed unknown keywords again when a stretch met more names than it could hold.
const KeywordInfo& info(int keyword) {
  return allKeywords()[static_cast<std::size_t>(keyword)];
}

// Gives 0 for 1, 3 for 8, and 31 when no bit is set, as the loop stops there.
int lowestBit(std::uint32_t bits) {
  int n = 0;
  while ((bits & 1u) == 0 && n < 31) bits >>= 1, ++n;
  return n;
}

// The error lines of failed instances, by status.
constexpr std::string_view kStatusTexts[] = {{},
                                             msg::kSxfSyntax,
                                             {},
                                             msg::kSxfUnpairedString,
                                             msg::kSxfArgumentCount,
                                             msg::kSxfShortList,
                                             msg::kSxfBadNumber};
// Runs parallel to kStatusTexts: both are indexed by the numeric value of ParseStatus, so a change
// to that enum has to be followed in both.
constexpr int kStatusCodes[] = {
    0, kCodeSyntax, 0, kCodeUnpairedString, kCodeArgumentCount, kCodeShortList, kCodeBadNumber};

// Where a block's text lies: in the file (source 0) or in the join buffer (1), and at what offset.
struct BlockPlace {
  bool inFile = false;
  std::uint8_t source = 0;
  std::uint32_t base = 0;
};

BlockPlace placeOf(std::string_view text, std::string_view bytes, const std::string& joined) {
  BlockPlace p;
  p.inFile = text.data() >= bytes.data() && text.data() <= bytes.data() + bytes.size();
  p.source = p.inFile ? 0 : 1;
  // An offset and not a pointer, since the join buffer may move as it grows. It fits 32 bits in
  // the file because the index refuses larger files before any chunk is parsed.
  p.base = static_cast<std::uint32_t>(text.data() - (p.inFile ? bytes.data() : joined.data()));
  return p;
}

// Room for what a stretch of this size can hold, so the arrays seldom grow while it is parsed
// (untouched capacity costs address space, not memory).
void reserveFor(std::size_t bytes, IndexChunk& out) {
  // Guesses, not limits: a stretch of 1 MiB reserves 131072 values, 16384 features and 4096
  // strings.
  out.values().reserve(bytes / 8);
  out.features().reserve(bytes / 64);
  out.strings().reserve(bytes / 256);
}

}  // namespace

void IndexChunk::release() {
  // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
  LargeVector<double>().swap(values_);
  LargeVector<StringSpan>().swap(strings_);
  LargeVector<IndexedFeature>().swap(features_);
  std::string().swap(joined_);
  std::string().swap(copied_);
}

ChunkIndexer::ChunkIndexer(IndexChunk& out, std::uint16_t chunk) : out_(out), chunk_(chunk) {}

std::size_t ChunkIndexer::run(std::size_t start, std::size_t end) {
  const std::string_view bytes = out_.bytes().substr(0, end);
  reserveFor(end - std::min(start, end), out_);
  InstanceParser parser(out_.values(), out_.strings());
  parser_ = &parser;
  const std::size_t dataEnd =
      scanBlocks(bytes, start, out_.joined(), [this](const ScannedBlock& b) { onBlock(b); });
  parser_ = nullptr;
  // The arrays are kept until the file is read whole: untouched room would hold address space
  // that the chunks after it may need, about half as much again as the stretch's features take.
  out_.values().shrink_to_fit();
  out_.features().shrink_to_fit();
  out_.strings().shrink_to_fit();
  return dataEnd;
}

void ChunkIndexer::message(std::string_view first, int code, std::string_view text,
                           std::string detail, bool warning) {
  // Past the lines the log keeps, only the first error still shows (as the file's first error,
  // if no stretch before has one).
  const bool firstError = !warning && !errorRecorded_;
  // kMaxKept + 1 lines pass before hiding starts, as recorded_ counts from 0. The rest are only
  // counted, and the index hands that count to the log.
  if (recorded_ > MessageLog::kMaxKept && !firstError) {
    ++hiddenMessages;
    return;
  }
  ++recorded_;
  if (!warning) errorRecorded_ = true;
  ChunkEvent e;
  e.kind = ChunkEvent::Kind::kMessage;
  // Taken before the push_back below, so it is the index the new message gets.
  e.message = static_cast<std::uint32_t>(messages.size());
  events.push_back(e);
  messages.push_back({std::string(first), code, text, std::move(detail), warning});
}

void ChunkIndexer::lenient(std::uint32_t quirk, std::string_view keyword, std::size_t offset) {
  ++counts.warnings;
  // Every case is counted, but only the first of each quirk in the stretch leaves a line; join()
  // then does the same across stretches. These lines bypass message() and so use up none of its
  // limit.
  if ((warned_ & quirk) != 0) return;
  warned_ |= quirk;
  ChunkEvent e;
  e.kind = ChunkEvent::Kind::kLenient;
  e.quirk = quirk;
  e.message = static_cast<std::uint32_t>(messages.size());
  events.push_back(e);
  messages.push_back({std::string(keyword), kCodeLenientBase + lowestBit(quirk), msg::kSxfLenient,
                      whereText(0, offset), true});
}

void ChunkIndexer::copyStrings(std::uint32_t from) {
  LargeVector<StringSpan>& strings = out_.strings();
  std::string& copied = out_.copied();
  for (std::size_t i = from; i < strings.size(); ++i) {
    StringSpan& s = strings[i];
    if (s.source != 0) continue;
    // Must be read before the source changes, because text() picks the buffer by it.
    const std::string_view text = out_.text(s);
    s.source = IndexChunk::kCopied;
    s.offset = static_cast<std::uint32_t>(copied.size());
    copied.append(text);
  }
}

void ChunkIndexer::countUnknown(std::string_view keyword) {
  auto it = std::find_if(unknownNames.begin(), unknownNames.end(),
                         [&](const auto& n) { return n.first == keyword; });
  if (it != unknownNames.end()) {
    ++it->second;
  } else if (unknownNames.size() < SfcReadSummary::kMaxUnknownNames) {
    unknownNames.emplace_back(keyword, 1);
  } else {
    // The count of this name is lost here; the flag makes the index count again if an earlier
    // stretch had listed it.
    namesFull = true;
  }
}

void ChunkIndexer::onBlock(const ScannedBlock& block) {
  const std::string_view text = block.text;
  const std::size_t offset = block.offset;
  const BlockPlace place = placeOf(text, out_.bytes(), out_.joined());
  for (std::uint32_t q = block.quirks; q != 0; q &= q - 1) lenient(q & (~q + 1), "/*SXF", offset);
  std::size_t pos = 0;
  for (bool after = false;; after = true) {
    InstanceGap gap;
    pos = nextInstance(text, pos, after, gap);
    for (std::uint32_t q = gap.quirks; q != 0; q &= q - 1) {
      lenient(q & (~q + 1), "/*SXF", place.inFile ? place.base + gap.markerAt : offset);
    }
    if (pos >= text.size()) break;
    const std::size_t before = pos;
    ParsedInstance p;
    const ParseStatus status = parser_->parse(text, pos, place.source, place.base, p);
    ++counts.blocks;
    const std::size_t where = place.inFile ? place.base + p.errorPos : offset;
    const std::string_view keyword = p.keywordText.empty() ? std::string_view("#") : p.keywordText;
    for (std::uint32_t q = p.quirks; q != 0; q &= q - 1) lenient(q & (~q + 1), keyword, where);
    switch (status) {
      case ParseStatus::kOk: {
        const KeywordInfo& k = info(p.keyword);
        ++counts.keywordCounts[static_cast<std::size_t>(p.keyword)];
        if (k.role == KeywordRole::kTable || k.role == KeywordRole::kAssembly) {
          ChunkEvent e;
          e.kind = k.role == KeywordRole::kTable ? ChunkEvent::Kind::kTable
                                                 : ChunkEvent::Kind::kAssembly;
          e.keyword = static_cast<std::uint8_t>(p.keyword);
          e.valueStart = p.valueStart;
          e.stringStart = p.stringStart;
          e.features = static_cast<std::uint32_t>(out_.features().size());
          e.instance = p.instance;
          e.offset = where;
          events.push_back(e);
        } else {
          out_.features().push_back(
              {p.valueStart, p.stringStart, chunk_, static_cast<std::uint8_t>(p.keyword)});
        }
        copyStrings(p.stringStart);
        break;
      }
      case ParseStatus::kUnknownKeyword:
        ++counts.unknownKeywords;
        countUnknown(keyword);
        message(keyword, kCodeUnknownKeyword, msg::kSxfUnknownKeyword, whereText(p.instance, where),
                true);
        break;
      default: {
        ++counts.skippedBlocks;
        const auto s = static_cast<std::size_t>(status);
        if (counts.skippedBlocks == 1) {
          firstSkipped = {std::string(keyword), kStatusCodes[s],
                          std::string(kStatusTexts[s]) + ": " + whereText(p.instance, where)};
        }
        message(keyword, kStatusCodes[s], kStatusTexts[s], whereText(p.instance, where), false);
        if (p.keyword >= 0 && info(p.keyword).role == KeywordRole::kAssembly) {
          ChunkEvent e;
          e.kind = ChunkEvent::Kind::kBadAssembly;
          e.keyword = static_cast<std::uint8_t>(p.keyword);
          e.features = static_cast<std::uint32_t>(out_.features().size());
          e.offset = where;
          events.push_back(e);
        }
        break;
      }
    }
    if (pos <= before) break;
  }
}

void countUnknownKeywords(std::string_view bytes, std::size_t start, std::size_t end,
                          std::vector<std::pair<std::string, std::size_t>>& names) {
  LargeVector<double> values;
  LargeVector<StringSpan> strings;
  InstanceParser parser(values, strings);
  std::string joined;
  (void)scanBlocks(bytes.substr(0, end), start, joined, [&](const ScannedBlock& b) {
    std::size_t pos = 0;
    for (bool after = false;; after = true) {
      InstanceGap gap;
      pos = nextInstance(b.text, pos, after, gap);
      if (pos >= b.text.size()) break;
      const std::size_t before = pos;
      ParsedInstance p;
      if (parser.parse(b.text, pos, 0, 0, p) == ParseStatus::kUnknownKeyword) {
        const std::string_view keyword =
            p.keywordText.empty() ? std::string_view("#") : p.keywordText;
        for (auto& [name, count] : names) {
          if (name == keyword) ++count;
        }
      }
      values.clear();
      strings.clear();
      if (pos <= before) break;
    }
  });
}

}  // namespace plovik::sxf
