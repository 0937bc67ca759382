// The writer's table entries: each checked by the declaration rules and given the code of the
// fixed numbering of its table; written before everything else in the file.
#include "sxf/writer.h"

#include <string>
#include <string_view>

#include "common/messages.h"
#include "sxf/argument_text.h"
#include "sxf/declarations.h"
#include "sxf/tables.h"

namespace plovik::sxf {

template <typename R>
int SfcWriter::addEntry(std::string_view keyword, const Declared& declared, const R& written) {
  if (!declared) return refuse(keyword, declared.refusal);
  declared_.tables = tables_.codes();
  scratch_ = writer_detail::entryText(keyword, written);
  addBlock(kTableSection, '0', scratch_);
  return declared.code;
}

int SfcWriter::table(const SXFlayer_rec& r) {
  constexpr std::string_view kw = "layer_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  if (!layerFlagValid(r.layerFlag)) return refuse(kw, kCodeBadValue, msg::kSxfBadValue);
  const Declared declared = tables_.layer(name);
  return addEntry(kw, declared, SXFlayer_rec{name, r.layerFlag});
}

int SfcWriter::table(const SXFpre_colour_rec& r) {
  constexpr std::string_view kw = "pre_defined_colour_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  // A predefined name is writable as it is.
  return addEntry(kw, tables_.preColour(r.name), r);
}

int SfcWriter::table(const SXFuser_colour_rec& r) {
  constexpr std::string_view kw = "user_defined_colour_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  return addEntry(kw, tables_.userColour(r), r);
}

int SfcWriter::table(const SXFpre_linetype_rec& r) {
  constexpr std::string_view kw = "pre_defined_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  return addEntry(kw, tables_.preLineType(r.name), r);
}

int SfcWriter::table(const SXFuser_linetype_rec& r) {
  constexpr std::string_view kw = "user_defined_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  const SXFuser_linetype_rec written{name, r.segmentCount, r.pitch};
  return addEntry(kw, tables_.userLineType(written), written);
}

int SfcWriter::table(const SXFwidth_rec& r) {
  constexpr std::string_view kw = "width_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  const Declared declared = tables_.width(r.width);
  // A predefined width is written as the table has it.
  const bool predefined = declared && declared.code < kFirstUserWidth;
  const double written =
      predefined ? kPreWidths[static_cast<std::size_t>(declared.code) - 1] : r.width;
  return addEntry(kw, declared, SXFwidth_rec{written});
}

int SfcWriter::table(const SXFfont_rec& r) {
  constexpr std::string_view kw = "text_font_feature";
  if (writtenAlready(kTableSection)) return refuse(kw, kCodeTooLate, msg::kSxfTooLate);
  std::string name;
  if (const Refusal refusal = takeString(kw, r.name, false, name)) {
    refuse(kw, refusal.code, refusal.text);
    return -kCodeBadValue;
  }
  const Declared declared = tables_.font(name);
  return addEntry(kw, declared, SXFfont_rec{name});
}

}  // namespace plovik::sxf
