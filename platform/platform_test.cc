#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "command.h"
#include "dialogs.h"
#include "document.h"
#include "scripted_dialogs.h"

namespace {

class Target : public platform::CommandTarget {
 public:
  using platform::CommandTarget::MapCommand;
  using platform::CommandTarget::MapUpdate;
};

// A document whose steps only record what happened.
class FakeDocument : public platform::Document {
 public:
  FakeDocument() : platform::Document("App") {}
  bool openSucceeds = true;
  bool openFailsAfterLoading = false;
  bool saveSucceeds = true;
  int newSteps = 0;
  QStringList saved;

  bool OnNewDocument() override {
    ++newSteps;
    return platform::Document::OnNewDocument();
  }
  bool OnOpenDocument(const QString&) override {
    if (openFailsAfterLoading) SetModifiedFlag(true);
    return openSucceeds;
  }
  bool OnSaveDocument(const QString& path) override {
    if (!saveSucceeds) return false;
    saved << path;
    SetModifiedFlag(false);
    return true;
  }
};

}  // namespace

// Runs `inspect` on the real file dialog that `show` opens, then cancels the dialog.
void InspectFileDialog(const std::function<void()>& show, const std::function<void(QFileDialog&)>& inspect) {
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      inspect(*dialog);
      dialog->reject();
    }
  });
  show();
}

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  // The first target on the chain with a handler runs it; later ones never see the command.
  void routeGoesToFirstHandler() {
    Target view, document, app;
    QStringList ran;
    document.MapCommand(7, [&] { ran << "document"; });
    app.MapCommand(7, [&] { ran << "app"; });
    app.MapCommand(8, [&] { ran << "app"; });
    platform::CommandRouter router([&] {
      return std::vector<platform::CommandTarget*>{&view, &document, &app};
    });
    QVERIFY(router.Execute(7));
    QVERIFY(router.Execute(8));
    QVERIFY(!router.Execute(9));
    QCOMPARE(ran, QStringList({"document", "app"}));
  }

  // A command without any handler is disabled; one whose update handler disables it does not run.
  void updateRules() {
    Target view, document;
    bool ran = false;
    view.MapCommand(1, [&] { ran = true; });
    document.MapUpdate(1, [](platform::CommandUI& ui) { ui.Enable(false); });
    document.MapUpdate(2, [](platform::CommandUI& ui) { ui.SetText("Line 3"); });
    platform::CommandRouter router([&] {
      return std::vector<platform::CommandTarget*>{&view, nullptr, &document};
    });
    QVERIFY(!router.Update(1).enabled);
    QVERIFY(!router.Execute(1));
    QVERIFY(!ran);
    QCOMPARE(router.Update(2).text.value_or(QString()), QString("Line 3"));
    QVERIFY(!router.Update(3).enabled);
  }

  void saveModified_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<int>("saves");
    QTest::newRow("Yes saves") << int(platform::Answer::Yes) << true << true << 1;
    QTest::newRow("Yes, save fails") << int(platform::Answer::Yes) << false << false << 0;
    QTest::newRow("No discards") << int(platform::Answer::No) << true << true << 0;
    QTest::newRow("Cancel stops") << int(platform::Answer::Cancel) << true << false << 0;
  }

  // New, Open and exit must not go on past a cancelled or failed save.
  void saveModified() {
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, goesOn);
    QFETCH(int, saves);
    QTemporaryDir dir;
    const QString path = dir.filePath("prog.asm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    platform::ScriptedDialogs dialogs;
    dialogs.boxAnswers = {platform::Answer(answer)};
    FakeDocument document;
    document.saveSucceeds = saveSucceeds;
    document.SetPathName(path);
    document.SetModifiedFlag(true);
    QCOMPARE(document.NewDocument(), goesOn);
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(dialogs.boxes[0].text, QString("Save changes to prog.asm?"));
    QCOMPARE(dialogs.boxes[0].caption, QString("App"));
    QCOMPARE(dialogs.boxes[0].buttons, platform::Buttons::YesNoCancel);
    QCOMPARE(document.saved.size(), saves);
    QCOMPARE(document.newSteps, goesOn ? 1 : 0);
  }

  // An untitled document asks by its title, and an unmodified one does not ask at all.
  void saveModifiedNames() {
    platform::ScriptedDialogs dialogs;
    FakeDocument document;
    QVERIFY(document.NewDocument());
    QVERIFY(dialogs.boxes.empty());
    document.SetModifiedFlag(true);
    dialogs.boxAnswers = {platform::Answer::No};
    QVERIFY(document.NewDocument());
    QCOMPARE(dialogs.boxes.at(0).text, QString("Save changes to Untitled?"));
    QCOMPARE(document.GetTitle(), QString("Untitled"));
    QVERIFY(!document.IsModified());
  }

  // A failure before loading leaves the document alone; one after it began loading leaves it new.
  void openFailures() {
    platform::ScriptedDialogs dialogs;
    FakeDocument document;
    document.SetPathName("/somewhere/old.asm");
    document.openSucceeds = false;
    QVERIFY(!document.OpenDocumentFile("/somewhere/new.asm"));
    QCOMPARE(document.GetTitle(), QString("old.asm"));
    QCOMPARE(document.newSteps, 0);
    document.openFailsAfterLoading = true;
    QVERIFY(!document.OpenDocumentFile("/somewhere/new.asm"));
    QCOMPARE(document.GetTitle(), QString("Untitled"));
    QVERIFY(document.GetPathName().isEmpty());
    QVERIFY(!document.IsModified());
    QCOMPARE(document.newSteps, 1);
    document.openSucceeds = true;
    document.openFailsAfterLoading = false;
    QVERIFY(document.OpenDocumentFile("/somewhere/new.asm"));
    QCOMPARE(document.GetTitle(), QString("new.asm"));
  }

  // A modified document whose changes the user chose not to save survives an open that fails
  // before loading: still modified, nothing replaced.
  void openFailureKeepsUnsavedChanges() {
    platform::ScriptedDialogs dialogs;
    FakeDocument document;
    document.SetPathName("/somewhere/old.asm");
    document.SetModifiedFlag(true);
    document.openSucceeds = false;
    dialogs.boxAnswers = {platform::Answer::No};
    QVERIFY(!document.OpenDocumentFile("/somewhere/new.asm"));
    QCOMPARE(dialogs.boxes.size(), size_t(1));
    QCOMPARE(document.newSteps, 0);
    QCOMPARE(document.GetTitle(), QString("old.asm"));
    QVERIFY(document.IsModified());
  }

  // "All Files (*.*)" lists every file, a name without a period too, as the file dialogs of the
  // course's machines do; the source filter lists only sources.
  void fileDialogPatterns() {
    QTemporaryDir dir;
    for (const char* name : {"prog", "prog.asm", "notes.txt"}) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request;
    request.filters = {{"LC2 Source Code (*.asm, *.bin, *.hex)", "*.asm;*.bin;*.hex"},
                       {"All Files (*.*)", "*.*"}};
    QStringList sources, all;
    InspectFileDialog([&] { dialogs.OpenFile(nullptr, request); },
                      [&](QFileDialog& dialog) {
                        dialog.setDirectory(dir.path());
                        auto* model = dialog.findChild<QFileSystemModel*>();
                        if (!model) return;
                        auto listed = [&] {
                          QStringList names;
                          const QModelIndex root = model->index(dir.path());
                          for (int row = 0; row < model->rowCount(root); ++row) {
                            names << model->fileName(model->index(row, 0, root));
                          }
                          names.sort();
                          return names;
                        };
                        if (!QTest::qWaitFor([&] { return listed().contains("prog.asm"); })) return;
                        sources = listed();
                        dialog.selectNameFilter(dialog.nameFilters().value(1));
                        if (!QTest::qWaitFor([&] { return listed().contains("notes.txt"); })) return;
                        all = listed();
                      });
    QCOMPARE(sources, QStringList({"prog.asm"}));
    QCOMPARE(all, QStringList({"notes.txt", "prog", "prog.asm"}));
  }

  // Guards the file dialogs starting in the working folder whatever they are asked: both start in the
  // request's folder.
  void fileDialogsStartInTheFolder() {
    QTemporaryDir dir;
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request;
    request.folder = dir.path();
    QStringList shown;
    const auto record = [&](QFileDialog& dialog) { shown << dialog.directory().absolutePath(); };
    InspectFileDialog([&] { dialogs.OpenFile(nullptr, request); }, record);
    InspectFileDialog([&] { dialogs.SaveFile(nullptr, request); }, record);
    QCOMPARE(shown, QStringList({QDir(dir.path()).absolutePath(), QDir(dir.path()).absolutePath()}));
  }

  // The number box shows the request and holds the answer to its range; Cancel answers nothing.
  void askIntegerBox() {
    platform::QtDialogs dialogs;
    const platform::IntegerRequest request{"Go to Line", "Line number (1 - 40):", 12, 1, 40};
    QStringList shown;
    auto answerWith = [&](const QString& typed, bool accept) {
      QTimer::singleShot(0, [&, typed, accept] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        shown << box->windowTitle() << box->labelText() << QString::number(box->intValue());
        auto* field = box->findChild<QSpinBox*>();
        if (field) {
          field->selectAll();
          QTest::keyClicks(field, typed);
          field->interpretText();
        }
        accept ? box->accept() : box->reject();
      });
      return dialogs.AskInteger(nullptr, request);
    };
    QCOMPARE(answerWith("25", true), std::optional<int>(25));
    QCOMPARE(shown, QStringList({"Go to Line", "Line number (1 - 40):", "12"}));
    QVERIFY(answerWith("25", false) == std::nullopt);
    // A number past the end cannot be typed: the box keeps one within the range.
    const std::optional<int> typedPast = answerWith("99", true);
    QVERIFY(typedPast && *typedPast >= 1 && *typedPast <= 40);
  }

  // The password dialog shows its caption and prompt, masks what is typed, and gives it back on OK
  // alone.
  void passwordDialogMasksAndAnswers() {
    platform::QtDialogs dialogs;
    for (bool accept : {true, false}) {
      QLineEdit::EchoMode mode = QLineEdit::Normal;
      QString caption, prompt;
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        caption = dialog->windowTitle();
        if (const auto* label = dialog->findChild<QLabel*>()) prompt = label->text();
        if (auto* box = dialog->findChild<QLineEdit*>()) {
          mode = box->echoMode();
          QTest::keyClicks(box, "pa55 w0rd");
        }
        accept ? dialog->accept() : dialog->reject();
      });
      const std::optional<QString> answer =
          dialogs.Password(nullptr, "Mail Server Login", "Password for jdoe:");
      QCOMPARE(caption, QString("Mail Server Login"));
      QCOMPARE(prompt, QString("Password for jdoe:"));
      QCOMPARE(mode, QLineEdit::Password);
      QCOMPARE(answer, accept ? std::optional<QString>("pa55 w0rd") : std::nullopt);
    }
  }

  // Save writes to the path only when its file exists and may be written; otherwise it asks.
  void fileSaveAsksWithoutWritableFile() {
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    FakeDocument document;
    document.SetPathName(dir.filePath("gone.asm"));
    dialogs.fileAnswers = {dir.filePath("chosen.asm")};
    QVERIFY(document.DoFileSave());
    QCOMPARE(dialogs.saveRequests.size(), size_t(1));
    QCOMPARE(document.saved, QStringList({dir.filePath("chosen.asm")}));
    QCOMPARE(document.GetTitle(), QString("chosen.asm"));
    // The fake wrote no file, so the next Save asks again; unanswered, the dialog cancels.
    QVERIFY(!document.DoFileSave());
    QCOMPARE(dialogs.saveRequests.size(), size_t(2));
  }
};

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
