/*
 * Copies the name of a printer found through QPrinterInfo into the caller's QPrinter, leaving that
 * object alone when the lookup came back null.
 */
#include "printer_choice.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool Select(QPrinter& printer, const QPrinterInfo& info) {
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

}  // namespace

bool SelectDefaultPrinter(QPrinter& printer) { return Select(printer, QPrinterInfo::defaultPrinter()); }

bool SelectNamedPrinter(QPrinter& printer, const QString& name) {
  return Select(printer, QPrinterInfo::printerInfo(name));
}
