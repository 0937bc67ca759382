// CAboutDlg through the scripted host.
#include "ui/about_dlg.h"

#include <gtest/gtest.h>

#include "support/scripted_host.h"

namespace plovik::ui {
namespace {

TEST(CAboutDlgTest, ShowsNameVersionAndCopyrightAndClosesWithOk) {
  CAboutDlg dlg;
  test::ScriptedHost host;
  EXPECT_EQ(host.run(dlg, {test::click(kIdOk)}), kIdOk);
  EXPECT_EQ(dlg.text(CAboutDlg::kVersionId), std::string("PLOVIK Version ") + PLOVIK_VERSION);
  EXPECT_NE(dlg.text(CAboutDlg::kCopyrightId).find("Copyright"), std::string::npos);
  EXPECT_TRUE(host.errors().empty());

  // Enter and the close box leave it too.
  CAboutDlg again;
  EXPECT_EQ(host.run(again, {test::enter()}), kIdOk);
  CAboutDlg closed;
  EXPECT_EQ(host.run(closed, {test::closeBox()}), kIdCancel);
}

}  // namespace
}  // namespace plovik::ui
