// Scanning the data section of a P21 file: stretches of it on threads of their own, each from
// the first instance that seems to begin in it, then checked against each other in file order,
// so a stretch that began inside a string or a comment is scanned again from where the one
// before it ended.
#include "sxf/p21_index.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

#include "common/ascii.h"
#include "common/parallel.h"
#include "sxf/p21_strings.h"
#include "sxf/p21_values.h"

namespace plovik::sxf {

namespace {

constexpr std::size_t kParallelFromBytes = std::size_t{8} << 20;

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool keywordAt(std::string_view s, std::size_t pos, std::string_view word) {
  return s.size() - pos >= word.size() && equalsIgnoringAsciiCase(s.substr(pos, word.size()), word);
}

// The bytes that can end, or hide the end of, an instance.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> t{};
  t[static_cast<unsigned char>(';')] = true;
  t[static_cast<unsigned char>('\'')] = true;
  t[static_cast<unsigned char>('/')] = true;
  t[static_cast<unsigned char>('"')] = true;
  return t;
}();

// The position after the ';' that ends the instance whose record starts at `pos`; npos when the
// file ends first.
std::size_t instanceEnd(std::string_view s, std::size_t pos) {
  const std::size_t n = s.size();
  const char* d = s.data();
  while (pos < n) {
    while (pos < n && !kSpecial[static_cast<unsigned char>(d[pos])]) ++pos;
    if (pos >= n) break;
    const char c = d[pos];
    if (c == ';') return pos + 1;
    if (c == '\'') {
      ++pos;
      for (;;) {
        const void* q = std::memchr(d + pos, '\'', n - pos);
        if (q == nullptr) return std::string_view::npos;
        pos = static_cast<std::size_t>(static_cast<const char*>(q) - d) + 1;
        if (pos < n && d[pos] == '\'') {
          ++pos;
          continue;
        }
        break;
      }
      continue;
    }
    if (c == '"') {
      const void* q = std::memchr(d + pos + 1, '"', n - pos - 1);
      if (q == nullptr) return std::string_view::npos;
      pos = static_cast<std::size_t>(static_cast<const char*>(q) - d) + 1;
      continue;
    }
    // '/': a comment inside the instance, or a slash of no meaning.
    if (pos + 1 < n && d[pos + 1] == '*') {
      const std::size_t end = s.find("*/", pos + 2);
      if (end == std::string_view::npos) return std::string_view::npos;
      pos = end + 2;
      continue;
    }
    ++pos;
  }
  return std::string_view::npos;
}

// Where the first instance seems to begin at or after `from`: a '#' after a ';' and blanks.
std::size_t likelyInstanceStart(std::string_view s, std::size_t from, std::size_t limit) {
  std::size_t pos = from;
  while (pos < limit) {
    const std::size_t semi = s.find(';', pos);
    if (semi == std::string_view::npos || semi >= limit) return std::string_view::npos;
    std::size_t p = semi + 1;
    while (p < s.size() && (s[p] == ' ' || s[p] == '\r' || s[p] == '\n' || s[p] == '\t')) ++p;
    if (p < s.size() && s[p] == '#') return p;
    pos = semi + 1;
  }
  return std::string_view::npos;
}

// The strings of a header entry's values, lists flattened, each decoded.
void headerStrings(const P21Record& r, std::vector<std::string>& out) {
  for (std::uint32_t i = 0; i < r.values.size(); ++i) {
    if (r[i].kind != P21Kind::kString) continue;
    std::string s;
    (void)decodeP21String(r.text(i), s);
    out.push_back(std::move(s));
  }
}

std::size_t findNoCase(std::string_view hay, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    if (equalsIgnoringAsciiCase(hay.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

bool readsAsP21(std::string_view bytes) {
  P21Header header;
  if (!readP21Header(bytes, header)) return false;
  switch (header.mode) {
    case SxfMode::kAp202:
      return true;
    case SxfMode::kAmbi:
    case SxfMode::kNone:
      return bytes.find("/*SXF", std::min(header.dataStart, bytes.size())) ==
             std::string_view::npos;
    case SxfMode::kFeature:
      break;
  }
  return false;
}

bool readP21Header(std::string_view s, P21Header& out) {
  out = P21Header();
  std::size_t pos = 0;
  if (!skipP21Space(s, pos) || !keywordAt(s, pos, "ISO-10303-21;")) return false;
  pos += 13;
  if (!skipP21Space(s, pos) || !keywordAt(s, pos, "HEADER;")) return false;
  pos += 7;
  P21Record r;
  bool description = false;
  for (int entries = 0;; ++entries) {
    // A header of absurd length is no header.
    if (entries > 64 || !skipP21Space(s, pos) || pos >= s.size()) return false;
    if (keywordAt(s, pos, "ENDSEC;")) {
      pos += 7;
      break;
    }
    const std::size_t nameStart = pos;
    while (pos < s.size() && isNameChar(s[pos])) ++pos;
    const std::string_view name = s.substr(nameStart, pos - nameStart);
    if (name.empty() || !skipP21Space(s, pos)) return false;
    std::size_t errorPos = 0;
    if (parseP21List(s, pos, r, errorPos) != P21ParseStatus::kOk) return false;
    if (!skipP21Space(s, pos) || pos >= s.size() || s[pos] != ';') return false;
    ++pos;
    std::vector<std::string> strings;
    headerStrings(r, strings);
    if (equalsIgnoringAsciiCase(name, "FILE_DESCRIPTION")) {
      description = true;
      if (!strings.empty()) out.header.description = strings.front();
      if (strings.size() >= 2) out.level = strings.back();
    } else if (equalsIgnoringAsciiCase(name, "FILE_NAME")) {
      strings.resize(7);
      out.header.fileName = strings[0];
      out.header.timeStamp = strings[1];
      out.header.author = strings[2];
      out.header.organisation = strings[3];
      out.header.preprocessorVersion = strings[4];
      out.header.originatingSystem = strings[5];
      const std::size_t dollars = out.header.preprocessorVersion.find("$$");
      if (dollars != std::string::npos) {
        out.header.sxfVersion = out.header.preprocessorVersion.substr(dollars + 2);
      }
    } else if (equalsIgnoringAsciiCase(name, "FILE_SCHEMA")) {
      if (!strings.empty()) out.schema = strings.front();
    }
  }
  if (!description || !skipP21Space(s, pos) || !keywordAt(s, pos, "DATA")) return false;
  pos += 4;
  // Edition 3 may name the section: DATA('name',('schema'));
  if (!skipP21Space(s, pos) || pos >= s.size()) return false;
  if (s[pos] == '(') {
    std::size_t errorPos = 0;
    if (parseP21List(s, pos, r, errorPos) != P21ParseStatus::kOk) return false;
    if (!skipP21Space(s, pos)) return false;
  }
  if (pos >= s.size() || s[pos] != ';') return false;
  out.dataStart = pos + 1;
  const std::string& d = out.header.description;
  if (findNoCase(d, "SCADEC") != std::string_view::npos) {
    if (findNoCase(d, "AP202_mode") != std::string_view::npos) {
      out.mode = SxfMode::kAp202;
    } else if (findNoCase(d, "ambi_mode") != std::string_view::npos) {
      out.mode = SxfMode::kAmbi;
    } else if (findNoCase(d, "feature_mode") != std::string_view::npos) {
      out.mode = SxfMode::kFeature;
    }
  }
  return true;
}

struct P21Index::Chunk {
  std::size_t start = 0, end = 0;             // scans the instances that begin in [start, end)
  std::size_t next = std::string_view::npos;  // where the first instance after them begins
  bool dataEnd = false;                       // met "ENDSEC;"
  std::size_t dataEndAt = 0;                  // just after it
  P21ScanError error;
  std::vector<Entry> entries;
};

void P21Index::scanChunk(Chunk& c) const {
  const std::string_view s = bytes_;
  c.entries.clear();
  c.error = P21ScanError();
  c.dataEnd = false;
  c.next = std::string_view::npos;
  std::size_t pos = c.start;
  for (;;) {
    if (!skipP21Space(s, pos) || pos >= s.size()) {
      c.error = {P21ScanStatus::kCutShort, pos, 0};
      return;
    }
    if (pos >= c.end) {
      c.next = pos;
      return;
    }
    if (keywordAt(s, pos, "ENDSEC;")) {
      c.dataEnd = true;
      c.dataEndAt = pos + 7;
      return;
    }
    if (s[pos] != '#') {
      c.error = {P21ScanStatus::kSyntax, pos, 0};
      return;
    }
    std::uint64_t id = 0;
    const auto [idEnd, ec] = std::from_chars(s.data() + pos + 1, s.data() + s.size(), id);
    if (ec != std::errc() || idEnd == s.data() + pos + 1) {
      c.error = {P21ScanStatus::kSyntax, pos, 0};
      return;
    }
    std::size_t p = static_cast<std::size_t>(idEnd - s.data());
    if (!skipP21Space(s, p) || p >= s.size() || s[p] != '=') {
      c.error = {p >= s.size() ? P21ScanStatus::kCutShort : P21ScanStatus::kSyntax, pos, id};
      return;
    }
    ++p;
    if (!skipP21Space(s, p) || p >= s.size()) {
      c.error = {P21ScanStatus::kCutShort, pos, id};
      return;
    }
    const std::size_t record = p;
    P21Entity entity = P21Entity::kComplex;
    if (s[p] != '(') {
      std::size_t e = p;
      while (e < s.size() && isNameChar(s[e])) ++e;
      if (e == p) {
        c.error = {P21ScanStatus::kSyntax, p, id};
        return;
      }
      entity = p21EntityOf(s.substr(p, e - p));
      p = e;
    }
    const std::size_t end = instanceEnd(s, p);
    if (end == std::string_view::npos) {
      c.error = {P21ScanStatus::kCutShort, pos, id};
      return;
    }
    c.entries.push_back(
        {id, (static_cast<std::uint64_t>(record) << 16) | static_cast<std::uint64_t>(entity)});
    pos = end;
  }
}

bool P21Index::build(std::string_view bytes, std::size_t dataStart, unsigned threads,
                     std::size_t chunkBytes) {
  bytes_ = bytes;
  entries_.clear();
  rising_.clear();
  others_.clear();
  error_ = P21ScanError();
  const std::size_t size = bytes.size();
  const std::size_t data = size - std::min(dataStart, size);
  const unsigned workers = threadCount(threads);
  if (chunkBytes == 0) {
    chunkBytes =
        workers == 1 || data < kParallelFromBytes
            ? std::max<std::size_t>(data, 1)
            : std::max<std::size_t>(std::size_t{1} << 20, data / (std::size_t{4} * workers));
  }
  std::vector<Chunk> chunks(std::max<std::size_t>(1, data / chunkBytes));
  for (Chunk& c : chunks) c.entries.reserve(chunkBytes / 64);
  chunks[0].start = dataStart;
  for (std::size_t k = 1; k < chunks.size(); ++k) {
    const std::size_t from = dataStart + k * chunkBytes;
    const std::size_t found = likelyInstanceStart(bytes, from, from + chunkBytes);
    chunks[k].start = found == std::string_view::npos ? from + chunkBytes : found;
  }
  for (std::size_t k = 0; k + 1 < chunks.size(); ++k) chunks[k].end = chunks[k + 1].start;
  chunks.back().end = size;
  parallelFor(chunks.size(), workers, [&](std::size_t k) { scanChunk(chunks[k]); });
  // In file order: a stretch that did not begin where the one before it ended is scanned again.
  std::size_t used = chunks.size();
  std::size_t dataEndAt = std::string_view::npos;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    if (k > 0 && chunks[k].start != chunks[k - 1].next) {
      chunks[k].start = chunks[k - 1].next;
      if (chunks[k].start >= chunks[k].end) {
        chunks[k].entries.clear();
        chunks[k].next = chunks[k].start;
        chunks[k].error = P21ScanError();
        chunks[k].dataEnd = false;
        continue;
      }
      scanChunk(chunks[k]);
    }
    if (chunks[k].error.status != P21ScanStatus::kOk) {
      error_ = chunks[k].error;
      used = k + 1;
      break;
    }
    if (chunks[k].dataEnd) {
      dataEndAt = chunks[k].dataEndAt;
      used = k + 1;
      break;
    }
  }
  std::size_t total = 0;
  for (std::size_t k = 0; k < used; ++k) total += chunks[k].entries.size();
  if (total >= std::numeric_limits<std::uint32_t>::max()) {
    error_ = {P21ScanStatus::kSyntax, dataStart, 0};
    return false;
  }
  // Each stretch's entries are given back as soon as they are copied, so the two never lie in
  // memory whole at once.
  entries_.reserve(total);
  for (std::size_t k = 0; k < used; ++k) {
    entries_.insert(entries_.end(), chunks[k].entries.begin(), chunks[k].entries.end());
    std::vector<Entry>().swap(chunks[k].entries);
  }
  if (error_.status == P21ScanStatus::kOk) {
    std::size_t pos = dataEndAt;
    // After the data section: other sections may follow, then the end line.
    const std::size_t endLine = dataEndAt == std::string_view::npos
                                    ? dataEndAt
                                    : findNoCase(bytes.substr(pos), "END-ISO-10303-21;");
    if (endLine == std::string_view::npos) {
      error_ = {P21ScanStatus::kCutShort, dataEndAt == std::string_view::npos ? size : pos, 0};
    }
  }
  // Lookups by id: straight where the ids follow a fixed step in file order, else by a binary
  // search over the instances whose ids rise in file order, and over the few that do not.
  if (!entries_.empty()) {
    firstId_ = entries_.front().id;
    step_ = entries_.size() > 1 && entries_.back().id > firstId_
                ? (entries_.back().id - firstId_) / (entries_.size() - 1)
                : 0;
  }
  bool ordered = true;
  for (std::size_t i = 1; i < entries_.size() && ordered; ++i) {
    ordered = entries_[i - 1].id < entries_[i].id;
  }
  if (!ordered) indexOutOfOrder();
  return error_.status == P21ScanStatus::kOk;
}

void P21Index::indexOutOfOrder() {
  std::uint64_t highest = 0;
  bool any = false;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const std::uint64_t id = entries_[i].id;
    if (!any || id > highest) {
      rising_.push_back(i);
      highest = id;
      any = true;
    } else if (id == highest) {
      duplicate(i);
    } else {
      others_.push_back({id, i});
    }
  }
  std::sort(others_.begin(), others_.end());
  for (std::size_t k = 0; k < others_.size(); ++k) {
    if ((k > 0 && others_[k - 1].first == others_[k].first) ||
        findRising(others_[k].first) != npos) {
      duplicate(others_[k].second);
    }
  }
}

void P21Index::duplicate(std::uint32_t i) {
  if (error_.status == P21ScanStatus::kOk) {
    error_ = {P21ScanStatus::kDuplicateId, offset(i), entries_[i].id};
  }
}

std::uint32_t P21Index::findRising(std::uint64_t id) const {
  const auto it =
      std::lower_bound(rising_.begin(), rising_.end(), id,
                       [&](std::uint32_t i, std::uint64_t v) { return entries_[i].id < v; });
  return it != rising_.end() && entries_[*it].id == id ? *it : npos;
}

std::uint32_t P21Index::find(std::uint64_t id) const {
  const std::size_t n = entries_.size();
  if (n == 0) return npos;
  if (step_ > 0 && id >= firstId_ && (id - firstId_) % step_ == 0) {
    const std::uint64_t k = (id - firstId_) / step_;
    if (k < n && entries_[k].id == id) return static_cast<std::uint32_t>(k);
  }
  if (rising_.empty() && others_.empty()) {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::uint64_t v) { return e.id < v; });
    if (it == entries_.end() || it->id != id) return npos;
    return static_cast<std::uint32_t>(it - entries_.begin());
  }
  if (const std::uint32_t i = findRising(id); i != npos) return i;
  const auto it = std::lower_bound(others_.begin(), others_.end(),
                                   std::pair<std::uint64_t, std::uint32_t>(id, 0));
  return it != others_.end() && it->first == id ? it->second : npos;
}

void P21Index::release() {
  LargeVector<Entry>().swap(entries_);
  LargeVector<std::uint32_t>().swap(rising_);
  std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(others_);
  bytes_ = {};
}

}  // namespace plovik::sxf
