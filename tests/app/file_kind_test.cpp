#include "app/file_kind.h"

#include <gtest/gtest.h>

namespace plovik::app {
namespace {

TEST(FileKindTest, ByTheExtensionInAnyLetterCase) {
  struct Case {
    const char* path;
    FileKind kind;
  };
  // clang-format off
  const Case cases[] = {
      {"plan.jwc",        FileKind::kJwc},
      {"dir/PLAN.JWC",    FileKind::kJwc},
      {"a.b.Jwc",         FileKind::kJwc},
      {"D0LS004Z.SFC",    FileKind::kSfc},
      {"x.sFc",           FileKind::kSfc},
      {"D0LS004Z.P21",    FileKind::kP21},
      {"dir/x.p21",       FileKind::kP21},
      {"x.p2",            FileKind::kOther},
      {"plan.jwc.bak",    FileKind::kOther},
      {"plan.jw",         FileKind::kOther},
      {"plan",            FileKind::kOther},
      {".jwc",            FileKind::kOther},  // a hidden file's name, no extension
      {"plan.sfc/",       FileKind::kOther},  // a folder
      {"plan.\x82\x60",   FileKind::kOther},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(fileKindOf(c.path), c.kind) << c.path;
}

}  // namespace
}  // namespace plovik::app
