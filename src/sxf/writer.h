// Writing an SFC file: checks each entry as it comes, buffers the blocks per section and puts
// them in the order strict readers want when the file is closed.
#pragma once

#include <array>
#include <bitset>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/header.h"
#include "sxf/large_allocator.h"
#include "sxf/message_log.h"
#include "sxf/records.h"

namespace plovik::sxf {

/// Text of the blocks of a section, in memory that fills in huge pages.
using SectionText = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;

class SfcWriter {
 public:
  SfcWriter(MessageLog& log, std::filesystem::path path, SxfTimeStamp time, std::string translator,
            std::string author, std::string organisation);

  int table(const SXFlayer_rec& r);
  int table(const SXFpre_colour_rec& r);
  int table(const SXFuser_colour_rec& r);
  int table(const SXFpre_linetype_rec& r);
  int table(const SXFuser_linetype_rec& r);
  int table(const SXFwidth_rec& r);
  int table(const SXFfont_rec& r);

  int sheet(const SXFsheet_rec& r);
  int figure(const SXFsfig_rec& r);
  int curve(const SXFcurve_rec& r);

  int feature(const SXFfeature& f);

  /// The whole file as it will be written (closes the open assembly).
  std::string finish();
  /// finish() and write atomically; negative on failure.
  int close();

  // Checks used while emitting (public for the emitter helper in writer.cpp).
  bool layerDeclared(int code, bool zeroAllowed) const;
  bool colourDeclared(int code) const {
    return code > 0 && code <= 256 && colours_[static_cast<std::size_t>(code)];
  }
  bool lineTypeDeclared(int code) const {
    return code > 0 && code <= 32 && lineTypes_[static_cast<std::size_t>(code)];
  }
  bool widthDeclared(int code) const {
    return code > 0 && code <= 16 && widths_[static_cast<std::size_t>(code)];
  }
  bool fontDeclared(int code) const { return code > 0 && code <= fontCount_; }
  bool curveUsable(int code) const;
  bool figureDefined(std::string_view name) const;
  bool inCurve() const { return openKind_ == 3; }
  void warn(std::string_view keyword, int code, std::string_view text);
  int refuse(std::string_view keyword, int code, std::string_view text);

 private:
  enum Section { kTables, kCurves, kFigures, kSheet, kSectionCount };
  struct Pending {
    int kind = 0;       // 0 none, 1 sheet, 2 figure, 3 curve
    std::string block;  // the assembly's own block, written after its members
    std::size_t members = 0;
    int curveIndex = -1;
    std::string figureName;
  };

  // The buffer the next block of `section` goes into: a section is a run of chunks of some
  // megabytes, each holding whole blocks, so it grows without copying what it holds.
  SectionText& sectionTail(Section section);
  void addBlock(Section section, char marker, std::string_view body);
  void closeFile();
  // Puts the blocks in their file form into `out`, calling `flush(out)` whenever it holds more
  // than `step` bytes (and once at the end); a flush may empty `out`.
  template <typename Flush>
  bool emitFile(std::string& out, std::size_t step, Flush&& flush);
  void closeAssembly();
  bool takeString(std::string_view keyword, std::string_view in, std::string& out, bool mayBeEmpty);

  MessageLog& log_;
  std::filesystem::path path_;
  SxfTimeStamp time_;
  std::string translator_, author_, organisation_;
  std::array<std::deque<SectionText>, kSectionCount> sections_;
  std::array<std::size_t, kSectionCount> blockCounts_ = {};
  std::string scratch_;

  std::vector<std::string> layerNames_;
  std::bitset<257> colours_;
  std::bitset<33> lineTypes_;
  std::bitset<17> widths_;
  std::vector<double> userWidths_;
  std::vector<std::string> userLineTypeNames_;
  int userColourCount_ = 0;
  std::vector<std::string> fontNames_;
  int fontCount_ = 0;

  Pending open_;
  int openKind_ = 0;
  bool sheetWritten_ = false;
  std::vector<std::size_t> curveMembers_;  // members of each composite curve, by code − 1
  std::map<std::string, int, std::less<>> figures_;     // name → kind
  std::map<std::string, int, std::less<>> placements_;  // name → times placed
  int dataVersion_ = 20;                                // 20, 30 or 31: the newest feature written
};

}  // namespace plovik::sxf
