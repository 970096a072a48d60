#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TSqlAccess;

// Before a month goes to payroll: the employees whose figures of the period may not be what
// the payroll should get, so that no unchecked month is exported by accident.
//
// A day counts as not evaluated since its last booking change when a booking of it was
// stored or changed (ZS_CHANGE) after the evaluation last wrote the day (MIKAL_LAST_UPDATE,
// written by the evaluation only), when it has bookings but was never evaluated, or when it
// has components but none of its bookings are left (the last ones deleted).
struct TExportBedenken
{
    int maId = 0;
    int personalNr = 0;
    QString name;
    QString vorname;
    QList<QDate> fehlerhaft;        // days with bookings the check marked as faulty
    QList<QDate> nichtAbgerechnet;  // days not evaluated since their last booking change
};

// The employees of first..last with such days, by personnel number; those in `excluded`
// are left out. False after a reported error.
bool ReadExportBedenken(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded,
                        QList<TExportBedenken>& findings);

// The findings as the export window and the command line name them: a sentence and one
// line per employee.
QString ExportBedenkenText(const QList<TExportBedenken>& findings);

// What stops the export of the period until the clerk confirms it: the findings above and
// the kinds whose credits name a deleted wage type (exportgutschrift.h), for the employees
// not in `excluded`. `text` is empty when nothing does. False after a reported error.
bool ReadExportEinwaende(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded,
                         QString& text);

// Whether the export of the period may go on: without objections at once, with objections
// when the clerk, told them, answers "Ja". False too when the data could not be read (the
// error has been reported).
bool ConfirmExportPeriod(TSqlAccess& sql, const QDate& first, const QDate& last, const QList<int>& excluded = {});
