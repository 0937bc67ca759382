// CAboutDlg.
#include "ui/about_dlg.h"

namespace plovik::ui {

namespace {

constexpr std::string_view kTitle = "PLOVIK のﾊﾞｰｼﾞｮﾝ情報";
constexpr std::string_view kCopyright = "Copyright (C) The PLOVIK authors";

}  // namespace

std::string CAboutDlg::versionText() {
  return std::string("PLOVIK Version ") + PLOVIK_VERSION;
}

CAboutDlg::CAboutDlg()
    : Dialog(std::string(kTitle),
             {
                 picture(kNoId, Image{ImageKind::kProgramIcon, 0}, at(0, 0, 2, 1)),
                 staticText(kVersionId, versionText(), at(0, 1)),
                 staticText(kCopyrightId, kCopyright, at(1, 1)),
                 defaultButton(kIdOk, "OK", at(0, 2)),
             }) {}

}  // namespace plovik::ui
