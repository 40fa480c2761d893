/*
 * Answers the help and version options on standard output; otherwise it creates the QApplication
 * and returns RunCarrowby's result as the exit status.
 */
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "carrowby_start.h"
#include "deployment_settings.h"

namespace {

void PrintHelp() {
  std::printf(
      "Usage: carrowby\n"
      "Mails an LC-2 source file to the course submission mailbox.\n"
      "Press F1 in the dialog to name the mail server.\n"
      "\n"
      "  -h, --help  show this help and exit\n"
      "  --version   show the version and exit\n"
      "\n"
      "Exit status: 0 the dialog ended, 1 the settings file cannot be read or has a bad line.\n"
      "Deployment settings: %s\n",
      InstalledSettingsPath().c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before QApplication exists, which needs a display.
  for (int i = 1; i < argc; ++i) {
    // The first option recognised wins, and unknown arguments are passed over.
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      PrintHelp();
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("carrowby %s\n", CARROWBY_VERSION);
      return 0;
    }
  }
  // Must exist before RunCarrowby, which creates widgets even to report a bad settings file.
  QApplication app(argc, argv);
  return RunCarrowby(InstalledSettingsPath());
}
