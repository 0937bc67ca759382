// plovik-gui as a process, played by the desktop driver on the offscreen platform: whatever a
// user opened before, "終了" ends the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/config.h"
#include "common/atomic_file.h"
#include "common/file_reader.h"
#include "support/test_files.h"

extern char** environ;

namespace plovik::gui {
namespace {

namespace fs = std::filesystem;

class DesktopProcessTest : public ui::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = folder("install");
    in_ = folder("in");
    out_ = folder("out");
    for (int n = 1; n <= 3; ++n) {
      ui::test::writeDrawing(in_ / ("d" + std::to_string(n) + ".jwc"), ui::test::sampleDrawing(n));
    }
    // Automatic, JWC to SFC by folder; the file unit of the direction names d1.jwc.
    app::ProgramConfig config;
    config.setDefaults();
    config.sourceFolders[0] = in_.string();
    config.destFolders[0] = out_.string();
    const std::size_t fileSlot = app::pathSlot(app::kDirectionJwcToSfc, app::kUnitFile);
    config.sourceFolders[fileSlot] = in_.string();
    config.sourceFiles[fileSlot] = "d1.jwc";
    config.destFolders[fileSlot] = out_.string();
    config.destFiles[fileSlot] = "manual.sfc";
    ASSERT_FALSE(writeFileAtomically(install_ / "PLOVIK.CFG", app::encodeConfig(config)));
  }

  struct Ended {
    bool exited = false;
    int status = -1;
    std::string log;
  };

  // Runs plovik-gui with the driver playing `sequence`; a program still running after
  // `timeout` is killed and counts as not exited.
  Ended runGui(const std::string& sequence, std::chrono::seconds timeout) {
    // The environment of the tests, less what the run sets itself.
    const std::vector<std::string> set = {
        "QT_QPA_PLATFORM=", "LD_PRELOAD=",   "PLOVIK_DIR=",  "HOME=",
        "XDG_CONFIG_HOME=", "ASAN_OPTIONS=", "LSAN_OPTIONS="};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (std::none_of(set.begin(), set.end(),
                       [&entry](const std::string& name) { return entry.rfind(name, 0) == 0; })) {
        env.push_back(entry);
      }
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The driver is loaded before the sanitizer's runtime, which must not refuse to start.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    // Leaks of the libraries below Qt are theirs.
    env.push_back("LSAN_OPTIONS=suppressions=" + std::string(PLOVIK_LSAN_SUPPRESSIONS));
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("LD_PRELOAD=" + std::string(PLOVIK_DESKTOP_DRIVER));
    env.push_back("PLOVIK_DRIVE=" + sequence);
    env.push_back("PLOVIK_DIR=" + install_.string());
    env.push_back("HOME=" + dir_.string());
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path log = dir_ / "gui.log";
    const pid_t child = fork();
    if (child == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      char* argv[] = {const_cast<char*>(PLOVIK_GUI_EXE), nullptr};
      execve(PLOVIK_GUI_EXE, argv, envp.data());
      std::_Exit(127);
    }
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (true) {
      if (waitpid(child, &status, WNOHANG) == child) {
        ended.exited = WIFEXITED(status);
        ended.status = ended.exited ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ec;
    if (!readWholeFile(log, ended.log, ec)) ended.log = "(no output)";
    return ended;
  }

  fs::path install_, in_, out_;
};

TEST_F(DesktopProcessTest, ExitEndsTheProgramWhateverWasOpenedBefore) {
  struct Case {
    const char* sequence;
    std::vector<const char*> outputs;
  };
  const Case cases[] = {
      // A folder run and its report.
      {"report-then-exit", {"d1.sfc", "d2.sfc", "d3.sfc"}},
      // Then a manual run, the other direction, help read and closed, the item settings with a
      // width that is not in the list.
      {"workday", {"d1.sfc", "d2.sfc", "d3.sfc", "manual.sfc"}},
  };
  for (const Case& c : cases) {
    fs::remove_all(out_);
    fs::create_directories(out_);
    const fs::file_time_type written = fs::last_write_time(install_ / "PLOVIK.CFG");
    const Ended ended = runGui(c.sequence, std::chrono::seconds(90));
    EXPECT_TRUE(ended.exited) << c.sequence << ": still running after 終了\n" << ended.log;
    EXPECT_EQ(ended.status, 0) << c.sequence << "\n" << ended.log;
    // The driver played the whole sequence, up to the exit button.
    EXPECT_NE(ended.log.find("driver: 終了"), std::string::npos) << c.sequence << "\n" << ended.log;
    for (const char* name : c.outputs) {
      EXPECT_TRUE(fs::exists(out_ / name)) << c.sequence << ": " << name;
    }
    // 終了 saved the settings before the program ended.
    EXPECT_NE(fs::last_write_time(install_ / "PLOVIK.CFG"), written) << c.sequence;
  }
}

}  // namespace
}  // namespace plovik::gui
