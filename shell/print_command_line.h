#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

/// A print run asked for on the command line: print the file, then end the program.
struct PrintRequest {
  QString path;
  /// True for "/pt" and "--print-to": print on `printerName` rather than the default printer.
  bool bNamedPrinter = false;
  QString printerName;
};

/// The print switches of a command line (program name left out): "/p FILE", "/pt FILE PRINTER DRIVER
/// PORT" (the switches in any case, driver and port unused), "--print FILE", "--print-to PRINTER FILE".
/// Nothing when the first argument is none of them. Missing operands stay empty.
std::optional<PrintRequest> ParsePrintSwitches(const QStringList& arguments);

/// Points `printer` at the printer `request` names, or at the system's default printer; false, with
/// `printer` untouched, when that printer is not installed.
bool SelectPrinter(QPrinter& printer, const PrintRequest& request);
