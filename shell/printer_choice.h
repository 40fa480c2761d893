#pragma once

class QPrinter;
class QString;

/// Points `printer` at the system's default printer (on Linux the print system's default destination);
/// false, with `printer` untouched, when there is none, as on a machine without a print system.
bool SelectDefaultPrinter(QPrinter& printer);

/// Points `printer` at the installed printer `name`; false, with `printer` untouched, when there is none.
bool SelectNamedPrinter(QPrinter& printer, const QString& name);
