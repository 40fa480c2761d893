/*
 * Marks are stored as user data on their text block, which carries them along as lines shift and
 * deletes them with itself, so no line numbers need updating. The data is created with a block's
 * first mark and stays, perhaps empty, once its marks are removed.
 */
#include "line_marks.h"

#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace editor {

namespace {

// The marks of one block; the block owns its data.
class LineMarks : public QTextBlockUserData {
 public:
  struct Mark {
    MarkKind kind;
    QString tip;
  };
  std::vector<Mark> marks;
};

// The cast is unchecked: blocks passed here must carry no other type of user data.
LineMarks* MarksOf(const QTextBlock& block) { return static_cast<LineMarks*>(block.userData()); }

}  // namespace

void AddMark(const QTextBlock& block, MarkKind kind, const QString& tip) {
  if (!block.isValid()) return;
  LineMarks* data = MarksOf(block);
  if (!data) {
    data = new LineMarks;
    // A QTextBlock is a handle, so setting the data on a copy reaches the same block, which takes
    // ownership.
    QTextBlock(block).setUserData(data);
  }
  // Marks of the same kind add up, and their tips keep the order of adding.
  data->marks.push_back({kind, tip});
}

void RemoveMarks(const QTextBlock& block, MarkKind kind) {
  LineMarks* data = MarksOf(block);
  if (!data) return;
  std::erase_if(data->marks, [kind](const LineMarks::Mark& mark) { return mark.kind == kind; });
}

bool HasMark(const QTextBlock& block, MarkKind kind) {
  const LineMarks* data = MarksOf(block);
  return data && std::any_of(data->marks.begin(), data->marks.end(),
                             [kind](const LineMarks::Mark& mark) { return mark.kind == kind; });
}

bool HasMarks(const QTextBlock& block) {
  const LineMarks* data = MarksOf(block);
  return data && !data->marks.empty();
}

QString MarkTips(const QTextBlock& block) {
  const LineMarks* data = MarksOf(block);
  if (!data) return {};
  QStringList tips;
  for (const LineMarks::Mark& mark : data->marks) tips << mark.tip;
  return tips.join(QChar(u'\n'));
}

void RemoveEditedMarks(const QTextBlock& block) { RemoveMarks(block, MarkKind::Error); }

void RemoveAllMarks(QTextDocument& document, MarkKind kind) {
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    RemoveMarks(block, kind);
  }
}

}  // namespace editor
