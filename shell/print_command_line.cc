/*
 * Turns the leading print switch into a request, then applies that request to a QPrinter once the
 * printer is known to exist.
 */
#include "print_command_line.h"

#include <QPrinter>
#include <QPrinterInfo>

std::optional<PrintRequest> ParsePrintSwitches(const QStringList& arguments) {
  if (arguments.isEmpty()) return std::nullopt;
  const QString& flag = arguments[0];
  // Keeps a short command line from indexing past the end: "/pt prog.asm" gives an empty printer
  // name.
  const auto operand = [&](qsizetype i) { return i < arguments.size() ? arguments[i] : QString(); };
  if (flag.compare("/p", Qt::CaseInsensitive) == 0 || flag == "--print") {
    return PrintRequest{operand(1), false, {}};
  }
  if (flag.compare("/pt", Qt::CaseInsensitive) == 0) return PrintRequest{operand(1), true, operand(2)};
  // Here the printer comes before the file, the reverse of "/pt".
  if (flag == "--print-to") return PrintRequest{operand(2), true, operand(1)};
  return std::nullopt;
}

bool SelectPrinter(QPrinter& printer, const PrintRequest& request) {
  const QPrinterInfo info =
      request.bNamedPrinter ? QPrinterInfo::printerInfo(request.printerName) : QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}
