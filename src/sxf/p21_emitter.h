// The text of P21 instances as the SXF library writes it: "#id=NAME(…);" one a line, a complex
// instance one partial record a line, numbers in six decimals or fifteen digits, strings in the
// \X2\ form. Ids count up in steps of 10; a stretch put into text apart from the rest numbers
// its own instances from 10 with marked references, renumbered once its place is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sxf/number_format.h"
#include "sxf/p21_strings.h"

namespace plovik::sxf {

/// A component of a direction in fifteen digits, as appendG15 writes numbers but for the
/// smallest ones: what comes to zero in fourteen decimals is "0.00000000000000", without a sign
/// (a direction along an axis has a component of nothing, not the least scale).
void appendP21Component(std::string& out, double value);

/// An instance's id: fixed, or of the stretch being put into text (renumbered later).
struct P21Ref {
  std::uint64_t id = 0;
  bool local = false;
  explicit operator bool() const { return id != 0; }
};

/// The byte that marks an id of a stretch: no P21 text holds it, strings escape it.
inline constexpr char kP21LocalMark = '\x01';

class P21Emitter {
 public:
  /// Ids from `first`, written fixed (`local` false) or marked.
  P21Emitter(std::string& out, std::uint64_t first, bool local)
      : out_(out), next_(first), local_(local) {}

  std::string& out() { return out_; }
  /// The id the next instance gets.
  std::uint64_t nextId() const { return next_; }
  /// Instances begun so far.
  std::uint64_t count() const { return count_; }

  /// "#id=NAME(" of a simple instance; close() ends it.
  P21Ref begin(std::string_view name) {
    const P21Ref r = take();
    ref(r);
    out_ += '=';
    out_ += name;
    out_ += '(';
    return r;
  }
  void close() { out_ += ");\r\n"; }
  /// "#id=(" of a complex instance, its partial records each by partial(…) … endPartial(), and
  /// closeComplex() after the last.
  P21Ref beginComplex() {
    const P21Ref r = take();
    ref(r);
    out_ += "=(\r\n";
    return r;
  }
  void partial(std::string_view nameAndOpening) { out_ += nameAndOpening; }
  void endPartial() { out_ += ")\r\n"; }
  /// A partial record without attributes.
  void emptyPartial(std::string_view name) {
    out_ += name;
    out_ += "()\r\n";
  }
  void closeComplex() { out_ += ");\r\n"; }

  // Values.
  void ref(const P21Ref& r) {
    if (!r) {
      out_ += '$';
      return;
    }
    out_ += r.local ? kP21LocalMark : '#';
    appendInt(out_, static_cast<std::int64_t>(r.id));
  }
  void f6(double v) { appendF6(out_, v); }
  void g15(double v) { appendG15(out_, v); }
  void component(double v) { appendP21Component(out_, v); }
  void integer(std::int64_t v) { appendInt(out_, v); }
  /// A string; false when it held bytes of no code page 932 character.
  bool string(std::string_view sjis) { return appendP21String(out_, sjis); }
  void text(std::string_view raw) { out_ += raw; }
  void comma() { out_ += ','; }

 private:
  P21Ref take() {
    P21Ref r{next_, local_};
    next_ += 10;
    ++count_;
    return r;
  }
  std::string& out_;
  std::uint64_t next_;
  bool local_;
  std::uint64_t count_ = 0;
};

/// `text` with its marked ids made fixed: a stretch's id n becomes base + n. Appends to `out`.
void renumberP21(std::string_view text, std::uint64_t base, std::string& out);

}  // namespace plovik::sxf
