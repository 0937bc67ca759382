// Typed line widths.
#include "ui/width_box.h"

#include "common/messages.h"
#include "common/number_text.h"
#include "convert/jwc2sfc/settings.h"
#include "ui/dialog.h"

namespace plovik::ui {

namespace {

constexpr std::size_t kMaxCharacters = 256;

// The first `count` UTF-8 characters of `text`.
std::string_view firstCharacters(std::string_view text, std::size_t count) {
  // Steps over a lead byte and then its continuation bytes (10xxxxxx), so the cut never splits a
  // character: one character of "ｆ1" is 3 bytes.
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xc0u) == 0x80u) ++pos;
  }
  return text.substr(0, pos);
}

}  // namespace

std::optional<int> widthIndexOfText(std::string_view text) {
  const double typed = numtext::parseAtof(firstCharacters(text, kMaxCharacters));
  for (std::size_t i = 0; i < jwc2sfc::kSxfLineWidthTexts.size(); ++i) {
    if (typed == numtext::parseAtof(jwc2sfc::kSxfLineWidthTexts[i])) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool checkWidthBox(Dialog& dialog, int id) {
  if (const std::optional<int> index = widthIndexOfText(dialog.text(id))) {
    dialog.setSelection(id, *index);
    return true;
  }
  dialog.services().messageBox(msg::kNotInList);
  dialog.setFocus(id);
  return false;
}

bool checkWidthBoxes(Dialog& dialog, std::span<const int> ids) {
  for (const int id : ids) {
    if (!checkWidthBox(dialog, id)) return false;
  }
  return true;
}

}  // namespace plovik::ui
