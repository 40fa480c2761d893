#pragma once

#include <QString>
#include <QTextBlock>

class QTextDocument;

namespace editor {

/// What a mark beside a line stands for; the margin draws each kind its own way.
enum class MarkKind { Error };

/// Marks live with their text block, so they move with their line as lines above come and go.
void AddMark(const QTextBlock& block, MarkKind kind, const QString& tip);
void RemoveMarks(const QTextBlock& block, MarkKind kind);
bool HasMark(const QTextBlock& block, MarkKind kind);
/// Whether the block carries a mark of any kind.
bool HasMarks(const QTextBlock& block);
/// The tips of every mark of the block, one a line; empty without marks.
QString MarkTips(const QTextBlock& block);
/// Takes away the marks that an edit of the block's line invalidates: a message no longer fits it.
void RemoveEditedMarks(const QTextBlock& block);
/// Removes the marks of `kind` from every block of `document`.
void RemoveAllMarks(QTextDocument& document, MarkKind kind);

}  // namespace editor
