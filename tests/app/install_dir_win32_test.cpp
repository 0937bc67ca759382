// The install directory on Windows: the registry value "DIR" read for reading only,
// HKEY_LOCAL_MACHINE then HKEY_CURRENT_USER, else %APPDATA%\PLOVIK made on first start.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/install_dir.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/utf8_path.h"
#include "install_dir_test.h"

namespace plovik::app {
namespace {

namespace fs = std::filesystem;
using test::InstallDirTest;

TEST_F(InstallDirTest, AppDataFolderIsCreatedOnFirstStart) {
  const fs::path appData = dir_ / pathFromUtf8("ユーザー");
  env_ = {{"APPDATA", utf8Of(appData)}};
  EXPECT_EQ(find(InstallDirMode::kLookUp), appData / "PLOVIK");
  EXPECT_FALSE(fs::exists(appData));
  EXPECT_EQ(find(), appData / "PLOVIK");
  EXPECT_TRUE(fs::is_directory(appData / "PLOVIK"));
  EXPECT_EQ(find(), appData / "PLOVIK");  // and found again on the next start
  EXPECT_TRUE(reporter_.messages.empty());
  env_ = {};
  EXPECT_FALSE(find().has_value());
  EXPECT_EQ(reporter_.messages, only(msg::kReinstall));
}

// A key of the test's own, so that runs beside it never see an install that is not there.
class RegistryTest : public InstallDirTest {
 protected:
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
  void registerDir(const fs::path& dir) {
    const std::wstring& value = dir.native();
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), L"DIR", REG_SZ, value.c_str(),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  std::string keyName() const { return utf8Of(fs::path(key_)); }
  const std::wstring key_ = L"SOFTWARE\\PLOVIK-TEST-" + std::to_wstring(::GetCurrentProcessId());
};

TEST_F(RegistryTest, ValueDirOfTheUsersKeyIsRead) {
  EXPECT_FALSE(platform::registeredInstallDir(keyName()).has_value());
  const fs::path install = dir_ / pathFromUtf8("配置図 ツール");
  fs::create_directories(install);
  registerDir(install);
  EXPECT_EQ(platform::registeredInstallDir(keyName()), install);
  // Nobody has installed the real key in this prefix: the per-user folder is used.
  EXPECT_FALSE(platform::registeredInstallDir().has_value());
}

}  // namespace
}  // namespace plovik::app
