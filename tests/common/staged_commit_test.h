// The fixture of the tests of staged commits: three outputs staged in a folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "common/atomic_file.h"
#include "common/staged_files.h"
#include "output_folder_test.h"
#include "support/faulty_commit.h"

namespace plovik::test {

// Three outputs staged, one group each: "a" and "b" replace old files, "c" is new.
class StagedCommitTest : public OutputFolderTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(writeFileAtomically(dir_ / "a.sfc", "old a"));
    ASSERT_FALSE(writeFileAtomically(dir_ / "b.sfc", "old b"));
  }
  void stage(TemporaryFile kind) {
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_FALSE(writeFileAtomically(dir_ / kNames[i], kNew[i], kind, &groups_[i]));
    }
  }
  std::vector<CommitFailure> commit(Durability durability, FaultyCommitCalls& calls,
                                    ReplacedFiles* replaced = nullptr) {
    for (std::size_t i = 0; i < 3; ++i) calls.watch(dir_ / kNames[i], kOld[i], kNew[i]);
    StagedFiles* const groups[] = {&groups_[0], &groups_[1], &groups_[2]};
    return commitStagedFiles(groups, durability, calls, replaced);
  }
  static constexpr const char* kNames[] = {"a.sfc", "b.sfc", "c.sfc"};
  static constexpr const char* kOld[] = {"old a", "old b", ""};
  static constexpr const char* kNew[] = {"new a", "new b", "new c"};
  StagedFiles groups_[3];
};

}  // namespace plovik::test
