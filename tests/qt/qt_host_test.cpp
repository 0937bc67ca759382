// The Qt host's services that need no user: background work and file filters.
#include "qt/qt_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <string>
#include <vector>

namespace plovik::qt {
namespace {

// The test's own thread plays the UI thread, so posted and called lambdas can run only while the
// loop below pumps events.
TEST(QtHostTest, BackgroundWorkRunsOffTheUiThreadAndItsEventsOnIt) {
  QtHost host;
  std::vector<std::string> events;
  bool workOffUiThread = false;
  bool eventsOnUiThread = true;
  bool done = false;
  QThread* ui = QThread::currentThread();
  host.runInBackground(
      [&](ui::UiQueue& queue) {
        workOffUiThread = QThread::currentThread() != ui;
        for (int i = 1; i <= 3; ++i) {
          // The index is captured by value because the lambda may run after the worker's loop has
          // moved on or ended.
          queue.post([&, i] {
            eventsOnUiThread = eventsOnUiThread && QThread::currentThread() == ui;
            events.push_back("progress " + std::to_string(i));
          });
        }
        // A call waits for the UI thread, as a message box must.
        bool seen = false;
        queue.call([&] {
          eventsOnUiThread = eventsOnUiThread && QThread::currentThread() == ui;
          events.push_back("message");
          seen = true;
        });
        // The call has returned, so the posts queued ahead of it have run too, and the worker can
        // append here before the finish callback does.
        if (seen) events.push_back("after message");
      },
      [&] {
        events.push_back("finished");
        done = true;
      });
  // Still one for certain: the worker cannot get past its blocking call until events are pumped.
  EXPECT_EQ(host.runningTasks(), 1);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(workOffUiThread);
  EXPECT_TRUE(eventsOnUiThread);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 1", "progress 2", "progress 3", "message",
                                              "after message", "finished"}));
  EXPECT_EQ(host.runningTasks(), 0);
}

// A filter alternates label and patterns. "Drawings" gains its patterns in brackets, with the
// semicolon turned into a space, while a label that already ends in them is not given them twice.
TEST(QtHostTest, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // clang-format off
  const Case cases[] = {
      {"jwc Files (*.jwc)|*.jwc||", {"jwc Files (*.jwc)"}},
      {"設定ファイル (*.st1)|*.st1||", {"設定ファイル (*.st1)"}},
      {"Drawings|*.jwc;*.sfc|All|*.*||", {"Drawings (*.jwc *.sfc)", "All (*.*)"}},
      {"", {}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(nameFilters(c.filter), c.expected) << c.filter;
}

}  // namespace
}  // namespace plovik::qt
