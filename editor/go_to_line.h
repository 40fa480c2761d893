#pragma once

class CCodeEditor;

/// Go to Line: asks for a line number, the caret's offered first, and puts the caret at its start.
void AskGoToLine(CCodeEditor& editor);
