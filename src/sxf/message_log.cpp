// The error line list and its output.
#include "sxf/message_log.h"

#include <cassert>

#include "common/messages.h"
#include "sxf/number_format.h"

namespace plovik::sxf {

void MessageLog::add(std::string_view first, int code, std::string_view text,
                     std::string_view detail, bool warning) {
  SxfMessage m;
  m.first = first;
  m.code = code;
  m.second = text;
  if (!detail.empty()) {
    m.second += ": ";
    m.second += detail;
  }
  ++total_;
  // Code 0 marks that no error is held yet. The copy must come before m is moved into kept_.
  if (!warning && firstError_.code == 0) firstError_ = m;
  if (sink_ != nullptr) {
    // total_ already includes this line: 1 to 100 print in full, 101 prints the notice instead,
    // later ones nothing.
    if (total_ <= kMaxShown) {
      *sink_ << m.first << " : " << m.code << " : " << m.second << '\n';
    } else if (total_ == kMaxShown + 1) {
      *sink_ << m.first << " : " << m.code << " : " << msg::kSxfMoreMessages << '\n';
    }
  }
  // When full, the newest line is dropped, though still counted.
  if (kept_.size() < kMaxKept) kept_.push_back(std::move(m));
}

void MessageLog::addHidden(std::size_t n) {
  assert(n == 0 || total_ > kMaxKept);
  total_ += n;
}

// Hands out the newest line first; count() stays as it was.
bool MessageLog::pop(SxfMessage& out) {
  if (kept_.empty()) return false;
  out = std::move(kept_.back());
  kept_.pop_back();
  return true;
}

// Resetting the total also lets printing start afresh.
void MessageLog::clear() {
  kept_.clear();
  firstError_ = SxfMessage();
  total_ = 0;
}

// For 12 and 340 gives "#12 at byte 340"; an instance of 0 or less is left out.
std::string whereText(long long instance, std::size_t offset) {
  std::string s;
  if (instance > 0) {
    s += '#';
    appendInt(s, instance);
    s += ' ';
  }
  s += "at byte ";
  appendInt(s, static_cast<std::int64_t>(offset));
  return s;
}

}  // namespace plovik::sxf
