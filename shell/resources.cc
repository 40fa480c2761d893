/*
 * Holds the user interface's fixed tables: menus, shortcuts, tool bar buttons and prompt strings,
 * joined only by their command ids. Each table is a static local, built at the first call and then
 * shared by reference or searched in place. StatusText and ToolTipText each cut their part out of
 * PromptString, and IsShortcutKey searches ShortcutTable. A new command therefore needs an entry
 * in each table where it should appear, under the same id.
 */
#include "resources.h"

#include <QKeyEvent>
#include <map>

#include "command_ids.h"

// In an item's text, & marks the mnemonic letter and a tab sets off the key shown at the right:
// "&New\tCtrl+N" has the mnemonic N and shows Ctrl+N. That key is text only as far as
// IsShortcutKey is concerned, which reads ShortcutTable, so a changed key has to be changed in
// both places. The mnemonics within one menu differ from each other, and a new item should keep it
// so. A separator has a null text, so check the id before reading the text.
const std::vector<Menu>& MenuBar() {
  static const std::vector<Menu> menus = {
      {"&File",
       {{"&New\tCtrl+N", ID_FILE_NEW},
        {"&Open...\tCtrl+O", ID_FILE_OPEN},
        {"&Save\tCtrl+S", ID_FILE_SAVE},
        {"Save &As...", ID_FILE_SAVE_AS},
        {nullptr, 0},
        {"&Print...\tCtrl+P", ID_FILE_PRINT},
        {"P&rint Setup...", ID_FILE_PRINT_SETUP},
        {nullptr, 0},
        {"E&xit", ID_APP_EXIT}}},
      {"&Edit",
       {{"&Undo\tCtrl+Z", ID_EDIT_UNDO},
        {"&Redo\tCtrl+Y", ID_EDIT_REDO},
        {nullptr, 0},
        {"Cu&t\tCtrl+X", ID_EDIT_CUT},
        {"&Copy\tCtrl+C", ID_EDIT_COPY},
        {"&Paste\tCtrl+V", ID_EDIT_PASTE},
        {nullptr, 0},
        {"Select &All\tCtrl+A", ID_EDIT_SELECT_ALL},
        {nullptr, 0},
        {"&Find...\tCtrl+F", ID_EDIT_FIND},
        {"Find &Next\tF3", ID_EDIT_REPEAT},
        {"R&eplace...\tCtrl+H", ID_EDIT_REPLACE},
        {"&Go to Line...\tCtrl+G", ID_EDIT_GOTO_LINE}}},
      {"&Translate",
       {{"Convert Base &2", ID_TRANSLATE_BASE2},
        {"Convert Base 1&6", ID_TRANSLATE_BASE16},
        {"&Assemble", ID_TRANSLATE_ASSEMBLE},
        {nullptr, 0},
        {"Next &Message\tF4", ID_NEXT_MESSAGE},
        {"Pre&vious Message\tShift+F4", ID_PREV_MESSAGE}}},
      {"&Help", {{"&About Quarvel...\tF1", ID_APP_ABOUT}}},
  };
  return menus;
}

// A command may have several keys: undo, redo, cut, copy and paste have two each, such as Ctrl+Z
// and Alt+Backspace for undo. Each key sequence occurs once, so a key names one command and the
// order of the rows does not matter. A key added here is also withheld from the editor, because
// CQuarvelView::event asks IsShortcutKey before the editor can claim it.
const std::vector<Shortcut>& ShortcutTable() {
  static const std::vector<Shortcut> table = {
      {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
      {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
      {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
      {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
      {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ID_EDIT_REDO},
      {QKeySequence(Qt::CTRL | Qt::Key_A), ID_EDIT_SELECT_ALL},
      {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
      {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
      {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
      {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
      {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
      {QKeySequence(Qt::Key_F3), ID_EDIT_REPEAT},
      {QKeySequence(Qt::CTRL | Qt::Key_H), ID_EDIT_REPLACE},
      {QKeySequence(Qt::CTRL | Qt::Key_G), ID_EDIT_GOTO_LINE},
      {QKeySequence(Qt::Key_F1), ID_APP_ABOUT},
      {QKeySequence(Qt::Key_F5), ID_TRANSLATE_BASE2},
      {QKeySequence(Qt::Key_F6), ID_TRANSLATE_BASE16},
      {QKeySequence(Qt::Key_F7), ID_TRANSLATE_ASSEMBLE},
      {QKeySequence(Qt::Key_F4), ID_NEXT_MESSAGE},
      {QKeySequence(Qt::SHIFT | Qt::Key_F4), ID_PREV_MESSAGE},
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), ID_NEXT_PANE},
  };
  return table;
}

// The zeros divide the buttons into four groups: file, clipboard, undo with find, and translation.
// Since 0 is a gap here and a separator in the menus, no command can have the id 0.
const std::vector<int>& ToolBarButtons() {
  static const std::vector<int> buttons = {
      ID_FILE_NEW,
      ID_FILE_OPEN,
      ID_FILE_SAVE,
      ID_FILE_PRINT,
      0,
      ID_EDIT_CUT,
      ID_EDIT_COPY,
      ID_EDIT_PASTE,
      0,
      ID_EDIT_UNDO,
      ID_EDIT_FIND,
      0,
      ID_TRANSLATE_BASE2,
      ID_TRANSLATE_BASE16,
      ID_TRANSLATE_ASSEMBLE,
  };
  return buttons;
}

QString PromptString(int id) {
  static const std::map<int, const char*> prompts = {
      {ID_FILE_NEW, "Create a new document\nNew"},
      {ID_FILE_OPEN, "Open an existing document\nOpen"},
      {ID_FILE_SAVE, "Save the active document\nSave"},
      {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
      {ID_FILE_PRINT, "Print the active document\nPrint"},
      {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
      {ID_APP_EXIT, "Quit the application\nExit"},
      {ID_EDIT_UNDO, "Undo the last action\nUndo"},
      {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
      {ID_EDIT_SELECT_ALL, "Select the entire document\nSelect All"},
      {ID_EDIT_GOTO_LINE, "Move the caret to the start of a line given by its number\nGo to Line"},
      {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
      {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
      {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
      {ID_EDIT_FIND, "Find the specified text\nFind"},
      {ID_EDIT_REPEAT, "Repeat the last action\nRepeat"},
      {ID_EDIT_REPLACE, "Replace specific text with different text\nReplace"},
      {ID_TRANSLATE_BASE2, "Convert a binary text file to true binary\nConvert from base 2"},
      {ID_TRANSLATE_BASE16, "Convert a hexadecimal text file into true binary\nConvert from base 16"},
      {ID_TRANSLATE_ASSEMBLE, "Assemble an LC2 assembly file\nAssemble"},
      {ID_NEXT_MESSAGE, "Go to the line of the next message that names one\nNext Message"},
      {ID_PREV_MESSAGE, "Go to the line of the previous message that names one\nPrevious Message"},
      {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
  };
  // An unknown id yields a null string, and then StatusText and ToolTipText are empty too. Looking
  // up with find keeps the shared map unchanged, where operator[] would add an entry with a null
  // pointer.
  auto it = prompts.find(id);
  return it == prompts.end() ? QString() : QString::fromLatin1(it->second);
}

// Field 0 is the part before the line break: for ID_FILE_NEW, "Create a new document".
QString StatusText(int id) { return PromptString(id).section('\n', 0, 0); }

// Field 1 is the part after the line break, "New" for ID_FILE_NEW; a prompt without a line break
// would give an empty tooltip.
QString ToolTipText(int id) { return PromptString(id).section('\n', 1, 1); }

bool IsShortcutKey(const QKeyEvent* event) {
  // The combination holds the key with its modifiers, so Ctrl+Z matches its row while a plain Z
  // matches none and stays with the editor as typing.
  const QKeySequence pressed(event->keyCombination());
  for (const Shortcut& shortcut : ShortcutTable()) {
    // Each row is a single key combination, so a press matches it exactly or not at all, never as
    // the first part of a longer sequence.
    if (shortcut.keys.matches(pressed) == QKeySequence::ExactMatch) return true;
  }
  return false;
}
