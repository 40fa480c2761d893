// Times Quarvel's Run on the simulator benchmark's countdown of 20 million instructions, against
// lc2sim on the same object file, and the gaps between the panes' refreshes while it runs.
// Runs the whole program on the offscreen platform; prints one line per measurement.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "command_ids.h"
#include "command_line.h"
#include "debug_session.h"
#include "main_frame.h"
#include "quarvel_app.h"
#include "quarvel_doc.h"
#include "scripted_dialogs.h"

namespace {

constexpr int kRuns = 3;

struct GuiRun {
  double seconds = 0;
  uint64_t steps = 0;
  double worstGapMs = 0;
  int refreshes = 0;
};

// One F8 on an assembled program, from the command to the end of the run.
GuiRun RunOnce(CQuarvelApp& app) {
  CDebugSession& session = app.GetMainFrame()->Debugger();
  GuiRun run;
  QElapsedTimer clock;
  qint64 last = 0;
  // Each refresh of the panes, and the run's end, measured from the one before.
  auto gap = [&] {
    const qint64 now = clock.nsecsElapsed();
    run.worstGapMs = std::max(run.worstGapMs, (now - last) / 1e6);
    last = now;
  };
  const QMetaObject::Connection refreshed =
      QObject::connect(&session.Controller(), &CRunController::refreshed, [&] {
        ++run.refreshes;
        gap();
      });
  clock.start();
  app.Router().Execute(ID_DEBUG_RUN);
  if (!QTest::qWaitFor([&] { return !session.IsRunning(); }, 600000))
    std::fprintf(stderr, "debugger_bench: the run did not end\n");
  gap();
  run.seconds = clock.nsecsElapsed() / 1e9;
  run.steps = session.Steps();
  QObject::disconnect(refreshed);
  return run;
}

// lc2sim's whole process on the object file, best of kRuns; 0 when it cannot run.
double Lc2simSeconds(const QString& object) {
  const QString lc2sim = QCoreApplication::applicationDirPath() + "/lc2sim";
  double best = 0;
  for (int i = 0; i < kRuns; ++i) {
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(lc2sim, {"--max-steps", "100000000", object});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) return 0;
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (best == 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString source = dir.filePath("countdown.asm");
  if (!QFile::copy(QStringLiteral(BENCH_DIR "/sim_countdown.asm"), source)) {
    std::fprintf(stderr, "debugger_bench: cannot copy the countdown source\n");
    return 1;
  }
  CQuarvelApp app;
  if (!app.InitInstance(CCommandLineInfo{}) || !app.GetDocument()->OpenDocumentFile(source)) return 1;
  // Assembled beforehand, so each Run loads the object file as it is.
  app.Router().Execute(ID_TRANSLATE_ASSEMBLE);

  GuiRun best;
  double worstGap = 0;
  for (int i = 0; i < kRuns; ++i) {
    const GuiRun run = RunOnce(app);
    worstGap = std::max(worstGap, run.worstGapMs);
    if (best.seconds == 0 || run.seconds < best.seconds) best = run;
  }
  const double lc2sim = Lc2simSeconds(dir.filePath("countdown.obj"));
  const double guiRate = best.steps / best.seconds;
  std::printf("%-44s %12llu\n", "instructions", static_cast<unsigned long long>(best.steps));
  std::printf("%-44s %10.1f ms  %.1f M instructions/s\n", "Quarvel Run (F8 to Halted), best",
              best.seconds * 1e3, guiRate / 1e6);
  if (lc2sim > 0) {
    const double simRate = best.steps / lc2sim;
    std::printf("%-44s %10.1f ms  %.1f M instructions/s\n", "lc2sim, whole process, best", lc2sim * 1e3,
                simRate / 1e6);
    std::printf("%-44s %10.0f %%\n", "Quarvel against lc2sim", 100 * guiRate / simRate);
  }
  std::printf("%-44s %10.1f ms  (%d refreshes in the best run)\n", "longest gap between pane refreshes",
              worstGap, best.refreshes);
  return 0;
}
