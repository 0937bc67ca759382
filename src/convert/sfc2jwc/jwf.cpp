// Reading the text kinds of an environment file.
#include "convert/sfc2jwc/jwf.h"

#include <system_error>

#include "common/file_reader.h"
#include "common/sjis.h"

namespace plovik::sfc2jwc {

namespace {

constexpr char kCtrlZ = '\x1a';

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  return pos;
}

// Where the values of `key` start in `line`: after the first "=" that follows its first
// occurrence. Nothing without the key or the "=", or, for `hashMutes`, after a "#" right before
// the key.
std::optional<std::size_t> valuesOf(std::string_view line, std::string_view key, bool hashMutes) {
  const std::size_t at = sjis::findWord(line, key);
  if (at == std::string_view::npos) return std::nullopt;
  if (hashMutes && at > 0 && line[at - 1] == '#') return std::nullopt;
  const std::size_t equals = line.find('=', at + key.size());
  if (equals == std::string_view::npos) return std::nullopt;
  return equals + 1;
}

void readValues(std::string_view line, std::string_view key, std::optional<JwfValueTexts>& out) {
  const std::optional<std::size_t> start = valuesOf(line, key, true);
  if (!start) return;
  JwfValueTexts texts;
  std::size_t pos = *start;
  for (std::string& text : texts) {
    // A character that is no digit and no blank is never consumed, so every value after it
    // finds no digits.
    pos = skipBlanks(line, pos);
    const std::size_t from = pos;
    while (pos < line.size() && isDigit(line[pos])) ++pos;
    text.assign(line.substr(from, pos - from));
  }
  out = std::move(texts);
}

void readPens(std::string_view line, JwfTextKinds& out) {
  const std::optional<std::size_t> start = valuesOf(line, "MPEN", false);
  if (!start) return;
  out.pens.fill(0);
  out.penCount = 0;
  std::size_t pos = *start;
  while (out.penCount < out.pens.size()) {
    pos = skipBlanks(line, pos);
    if (pos >= line.size()) break;
    out.pens[out.penCount++] = isDigit(line[pos]) ? line[pos] - '0' : 0;
    pos += sjis::charLength(line, pos);
  }
}

void readLine(std::string_view line, JwfTextKinds& out) {
  readPens(line, out);
  readValues(line, "MWIDE", out.widths);
  readValues(line, "MHIGH", out.heights);
  readValues(line, "MDIST", out.spacings);
}

}  // namespace

JwfTextKinds parseJwf(std::string_view text) {
  JwfTextKinds kinds;
  text = text.substr(0, text.find(kCtrlZ));
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    do {
      const std::string_view piece = line.substr(0, kJwfPieceBytes);
      line.remove_prefix(piece.size());
      readLine(sjis::untilNul(piece), kinds);
    } while (!line.empty());
  }
  return kinds;
}

JwfReadStatus readJwfFile(const std::filesystem::path& path, JwfTextKinds& kinds) {
  kinds = {};
  std::error_code ec;
  // Devices and pipes could be read for ever.
  if (!std::filesystem::is_regular_file(path, ec)) return JwfReadStatus::kCannotOpen;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return JwfReadStatus::kCannotOpen;
  if (size > kMaxJwfFileBytes) return JwfReadStatus::kTooLarge;
  std::string bytes;
  // Bounded also should it have become a pipe meanwhile.
  if (!readWholeFile(path, bytes, ec, {kMaxJwfFileBytes, nullptr})) {
    return ec == std::errc::file_too_large ? JwfReadStatus::kTooLarge : JwfReadStatus::kCannotOpen;
  }
  // It may have grown since its size was taken.
  if (bytes.size() > kMaxJwfFileBytes) return JwfReadStatus::kTooLarge;
  kinds = parseJwf(bytes);
  return JwfReadStatus::kRead;
}

}  // namespace plovik::sfc2jwc
