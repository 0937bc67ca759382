// The text of an instance's arguments as the writer puts it together: numbers in their SFC
// forms, strings between markers, lists in parentheses; and the whole text of a table entry or an
// assembly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sxf/number_format.h"
#include "sxf/record_fields.h"

namespace plovik::sxf {
namespace writer_detail {

// The text of a block as it is put together: short pieces go into a fixed buffer, which joins
// `out` in one append when it fills and at flush().
template <typename Text>
class BlockText {
 public:
  explicit BlockText(Text& out) : out_(out) {}
  ~BlockText() { flush(); }
  BlockText(const BlockText&) = delete;
  BlockText& operator=(const BlockText&) = delete;

  // Room for `n` ≤ kRoom bytes at the end; `done(end)` takes what was written up to `end`.
  char* room(std::size_t n) {
    if (kSize - used_ < n) spill();
    return buf_ + used_;
  }
  void done(const char* end) { used_ = static_cast<std::size_t>(end - buf_); }
  void operator+=(char c) { *room(1) = c, ++used_; }
  void operator+=(std::string_view text) {
    if (text.size() > kRoom) {
      flush();
      out_.append(text);
      return;
    }
    char* p = room(text.size());
    std::memcpy(p, text.data(), text.size());
    used_ += text.size();
  }
  void flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

  static constexpr std::size_t kRoom = 256;

 private:
  // The buffer fills seldom, so this stays out of line; inlined, GCC takes the part of the buffer
  // not yet written for one that is read.
  [[gnu::noinline]] void spill() { flush(); }

  static constexpr std::size_t kSize = 2048;
  Text& out_;
  std::size_t used_ = 0;
  char buf_[kSize];
};

// The arguments of an instance as they are put together: numbers in their SFC forms, strings
// between markers, lists in parentheses, a comma before all but the first. What it writes
// reaches `out` at flush() or when it is destroyed.
template <typename Text>
class ArgumentText {
 public:
  explicit ArgumentText(Text& out) : out_(out) {}

  void flush() { out_.flush(); }

  void integer(std::int64_t v) { out_.done(writeQuotedInt(out_.room(kNumberRoom), lead(), v)); }
  void f6(double v) { out_.done(writeQuotedF6(out_.room(kNumberRoom), lead(), v)); }
  void g15(double v) { out_.done(writeQuotedG15(out_.room(kNumberRoom), lead(), v)); }
  // A string already writable.
  void string(std::string_view writable) {
    sep();
    out_ += "\\'";
    out_ += writable;
    out_ += "\\'";
  }
  // Text between plain apostrophes.
  void plain(std::string_view text) {
    sep();
    out_ += '\'';
    out_ += text;
    out_ += '\'';
  }
  // The first n items of `v`, each shown to `check` first.
  template <typename List, typename Check>
  void f6List(const List& v, std::int32_t n, Check&& check) {
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      const double x = v[static_cast<std::size_t>(k)];
      check(x);
      out_.done(writeF6(out_.room(kNumberRoom), k > 0 ? ',' : '\0', x));
    }
    out_ += ")'";
  }
  void intList(const std::vector<std::int32_t>& v, std::int32_t n) {
    sep();
    out_ += "'(";
    for (std::int32_t k = 0; k < n; ++k) {
      out_.done(
          writeInt(out_.room(kNumberRoom), k > 0 ? ',' : '\0', v[static_cast<std::size_t>(k)]));
    }
    out_ += ")'";
  }

 private:
  void sep() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  // The separator before the next argument, for writers that put it in themselves.
  char lead() {
    const char c = first_ ? '\0' : ',';
    first_ = false;
    return c;
  }

  BlockText<Text> out_;
  bool first_ = true;
};

// The text of a table entry or an assembly checked as a whole before: its fields as they are
// stored, strings already writable.
template <typename Text>
class EntryText : public PlainFields<EntryText<Text>> {
 public:
  explicit EntryText(Text& out) : text_(out) {}
  void flush() { text_.flush(); }

  void intField(std::int32_t v) { text_.integer(v); }
  void countField(std::int32_t n) { text_.integer(n); }
  void realField(double v) { text_.f6(v); }
  void stringField(std::string_view writable) { text_.string(writable); }
  template <typename List>
  void realsField(const List& v, std::int32_t n) {
    text_.f6List(v, n, [](double) {});
  }

 private:
  ArgumentText<Text> text_;
};

/// The text "keyword(arguments)" of a table entry or an assembly already checked, its strings
/// already writable.
template <typename R>
std::string entryText(std::string_view keyword, const R& record) {
  std::string text(keyword);
  text += '(';
  {
    EntryText<std::string> entry(text);
    fields(entry, record);
  }
  text += ')';
  return text;
}

}  // namespace writer_detail
}  // namespace plovik::sxf
