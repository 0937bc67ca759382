// An error line of the SXF library, and what reading an SFC file found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sxf/header.h"

namespace plovik::sxf {

/// One error line of the library: "first : code : second".
struct SxfMessage {
  std::string first;  // the keyword or operation concerned
  int code = 0;
  std::string second;  // what went wrong, with the instance and byte offset where known
};

/// The two forms of an SXF file: SFC (features in comments) and P21 (AP202 entities).
enum class SxfForm : std::uint8_t { kSfc, kP21 };

/// What reading found, for `plovik info` and for tests.
struct SfcReadSummary {
  SfcHeader header;
  SxfForm form = SxfForm::kSfc;
  std::size_t instances = 0;        // P21: the instances of its data section
  std::size_t blocks = 0;           // feature instances read
  std::size_t skippedBlocks = 0;    // malformed instances skipped
  std::size_t unknownKeywords = 0;  // instances of keywords we do not know, skipped
  std::size_t refusedEntries = 0;   // table entries and assemblies refused (duplicates, …)
  std::size_t warnings = 0;         // leniencies applied
  std::size_t messages = 0;         // error and warning lines issued
  SxfMessage firstError;            // code 0 when there was none
  SxfMessage firstSkipped;          // the line of the first malformed instance skipped
  // The file is damaged: its bytes end before "ENDSEC;" or "END-ISO-10303-21;", or, a P21 file,
  // its entities cannot be read whole (a reference to no instance, a cycle, a wrong attribute,
  // an entity of no known kind); the library's line says where.
  bool truncated = false;
  bool sheetReplaced = false;          // a malformed sheet's features kept on an A3 sheet
  std::size_t keywordCounts[34] = {};  // by allKeywords() index
  // The unknown keywords met and their instances, in the order first met (at most
  // kMaxUnknownNames of them; later names are counted in unknownKeywords only).
  std::vector<std::pair<std::string, std::size_t>> unknownKeywordNames;
  static constexpr std::size_t kMaxUnknownNames = 64;
};

}  // namespace plovik::sxf
