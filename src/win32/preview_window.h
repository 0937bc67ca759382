// The preview window: the source and the result of a conversion side by side under one view, and
// one list of their layers; the result side's count of notes opens them. The wheel zooms about
// the pointer, dragging pans, "全体表示" (or Home, or F) fits the drawing to the window; both sides
// always show the same part of the paper. Each side paints into a picture of its own (double
// buffered): while the view moves it shows its last frame shifted and scaled, and once the moving
// pauses a fresh frame is drawn on a worker thread.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

#include "render/frame_plan.h"
#include "render/view.h"
#include "ui/preview.h"

namespace plovik::win32 {

class Win32Host;

class PreviewWindow {
 public:
  PreviewWindow(std::shared_ptr<ui::PreviewContent> content, Win32Host& host, HWND owner,
                std::function<void()> showNotes);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  void show();
  bool isOpen() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }
  HWND canvas(std::size_t side) const { return sides_[side].window; }
  HWND layerList() const { return layers_; }
  const render::PaperView& view() const { return view_; }
  /// Items the last frame of side `side` drew whole.
  std::size_t drawnWhole(std::size_t side) const { return sides_[side].frame.whole; }
  /// Whether a side's frame is being drawn on a worker thread.
  bool drawing() const { return sides_[0].drawing || sides_[1].drawing; }

  void fit();
  void zoomAt(double factor, POINT at);
  void panBy(int dx, int dy);
  /// Keys of the window; false for a message that is not for it.
  bool translate(MSG& message);

  struct Frame {
    HBITMAP bitmap = nullptr;
    SIZE size{0, 0};
    render::PointMm centre;
    double scale = 0;
    render::LayerSet layers;
    std::size_t whole = 0;
  };
  struct Mailbox;

 private:
  struct Side {
    HWND window = nullptr;
    HWND caption = nullptr;
    HWND status = nullptr;
    Frame frame;
    bool drawing = false;
    bool pending = false;
  };
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK canvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleCanvas(std::size_t side, UINT message, WPARAM wParam, LPARAM lParam);
  void build();
  void layOut();
  void viewChanged();
  void paintCanvas(std::size_t side, HDC dc);
  bool showsCurrentView(std::size_t side) const;
  void requestFrame(std::size_t side);
  void accept(std::size_t side, Frame frame);
  SIZE canvasSize() const;

  std::shared_ptr<ui::PreviewContent> content_;
  Win32Host& host_;
  HWND owner_;
  std::function<void()> showNotes_;
  HWND hwnd_ = nullptr;
  HWND fit_ = nullptr, zoom_ = nullptr, hint_ = nullptr, layerLabel_ = nullptr, layers_ = nullptr;
  HFONT font_ = nullptr;
  double scale_ = 1;
  render::PaperView view_;
  std::array<Side, 2> sides_;
  std::shared_ptr<Mailbox> mailbox_;
  POINT dragFrom_{0, 0};
  bool dragging_ = false;
  bool filling_ = false;
  int wheel_ = 0;
};

}  // namespace plovik::win32
