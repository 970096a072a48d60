#pragma once

#include <QDate>
#include <QString>

class TData;

// The payroll exports as a month's close runs them without windows: the text file without
// default wage type or order, the XML file for every employee, not summed up, with the
// version chosen in the export window.
struct TExportRun
{
    enum class Outcome { Written, NoData, WriteFailed, DatabaseFailed } outcome = Outcome::Written;
    int rows = 0;
    QString message;  // what went wrong, for standard error
};

TExportRun ExportLohnText(TData& data, const QDate& first, const QDate& last, const QString& path);
TExportRun ExportMeboXml(TData& data, const QDate& first, const QDate& last, const QString& path);

// Where the XML window keeps whether the file is written for payroll version 4 or higher.
bool ReadMeboVersion4(TData& data);
void WriteMeboVersion4(TData& data, bool version4);
