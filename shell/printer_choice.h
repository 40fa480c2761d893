#pragma once

class QPrinter;
class QString;

/// Points `printer` at the system's default printer; false, with `printer` untouched, when there is none.
bool SelectDefaultPrinter(QPrinter& printer);

/// Points `printer` at the installed printer `name`; false, with `printer` untouched, when there is none.
bool SelectNamedPrinter(QPrinter& printer, const QString& name);
