// The P21 writer's state, shared by its two halves: p21_writer.cpp (header, tables, composite
// curves, contexts) and p21_write_sheet.cpp (figures, the sheet's members, the title block,
// layers). Internal to the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sxf/p21_emitter.h"
#include "sxf/p21_feature_writer.h"
#include "sxf/p21_writer.h"
#include "sxf/records.h"

namespace plovik::sxf {

class SxfFile;
class MessageLog;

namespace p21_writing {

inline constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

// The keyword a feature has in SFC, for the notes.
std::string_view fileKeywordOf(const SXFfeature& feature);

class Writer {
 public:
  Writer(SxfFile& source, const P21Output& output, const P21WriteOptions& options, MessageLog& log)
      : src_(source), output_(output), options_(options), log_(log) {}

  int run();

 private:
  // A stretch of members put into text on its own.
  struct Member {
    P21Written w;
    std::string_view keyword;
  };
  struct Slot {
    std::string text, final;
    std::vector<Member> members;
    std::vector<SXFraw_rec> attributes;
    std::uint64_t instances = 0, base = 0;
  };

  void header();
  void tables();
  void curves();
  void figures();
  void sheet();
  void layers();
  // The members of the assembly just read, their items listed in `items`.
  void members(std::vector<std::uint64_t>& items);
  // The tail of a representation: its units and context.
  P21Ref context(P21Emitter& e);
  P21Emitter emitter() { return P21Emitter(buf_, next_, false); }
  void advance(const P21Emitter& e) { next_ = e.nextId(); }
  void flush(bool always = false) {
    if (failed_ || (!always && buf_.size() < kFlushBytes)) return;
    if (!buf_.empty() && !output_(buf_)) failed_ = true;
    buf_.clear();
  }
  // Counts a feature written in a form of our own; one line a feature kind at the end.
  void ownForm(std::string_view keyword, std::uint64_t id);
  void noteOwnForms();
  std::uint64_t global(const P21Ref& r, std::uint64_t base) const {
    return r.local ? base + r.id : r.id;
  }

  SxfFile& src_;
  const P21Output& output_;
  const P21WriteOptions& options_;
  MessageLog& log_;
  std::string buf_;
  std::uint64_t next_ = 10;
  bool failed_ = false;
  P21Tables t_;
  std::vector<std::pair<int, SXFlayer_rec>> layerTable_;
  std::vector<std::vector<std::uint64_t>> layerItems_;  // by layer code; 0 the dummy layer
  std::vector<std::uint64_t> invisible_;
  std::optional<SXFraw_rec> attribute_;
  std::size_t extraAttributes_ = 0;
  std::vector<std::uint64_t> sheetItems_;
  SXFsheet_rec sheet_;
  bool haveSheet_ = false;
  P21Ref box_, sheetRef_;
  struct OwnForms {
    std::string_view keyword;
    std::size_t count = 0;
    std::uint64_t first = 0;
  };
  std::vector<OwnForms> ownForms_;  // in the order first met
};

}  // namespace p21_writing

}  // namespace plovik::sxf
