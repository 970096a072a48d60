#pragma once

#include <QDate>
#include <QString>

class TData;

// The payroll exports as a month's close runs them without windows: the text file without
// default wage type or order, the XML file for every employee, not summed up, with the
// version chosen in the export window. Unless forced, a period with faulty bookings, days
// not evaluated since their last booking change or credits whose wage type has been deleted
// (exportpruefung.h) is not written.
struct TExportRun
{
    enum class Outcome { Written, NoData, Unchecked, WriteFailed, DatabaseFailed } outcome = Outcome::Written;
    int rows = 0;
    QString message;  // Written: the summary line for standard output; otherwise what went wrong
};

TExportRun ExportLohnText(TData& data, const QDate& first, const QDate& last, const QString& path, bool force);
TExportRun ExportMeboXml(TData& data, const QDate& first, const QDate& last, const QString& path, bool force);

// Where the XML window keeps whether the file is written for payroll version 4 or higher.
bool ReadMeboVersion4(TData& data);
void WriteMeboVersion4(TData& data, bool version4);
