#pragma once

#include "terminal/buch.h"
#include "terminal/cptrejectfile.h"

#include <QList>
#include <QString>

class TCptSyncRun;
class TTermDecode;
struct CptRecord;

// Imports the bookings of chain 2 into ZEITBU. Each record is decoded and marked with its
// kind + 1; a record without employee, with an unknown employee or an invalid moment, and a
// record the terminal cut short, is rejected (red log line, reject file). The bookings are
// then stored in the order the terminal recorded them, each unless an identical booking
// (employee, moment, kind) is stored already, so a run that is repeated after an abort, or
// that of another workstation importing the same records, stores nothing twice. Only when
// every booking is committed and every rejected record is in the reject file are the
// marked records removed from the terminal; a record of a kind without meaning keeps a
// status that is not released and is read again by the next run.
class TCptBookingImport
{
public:
    TCptBookingImport(TCptSyncRun& run, const QString& rejectFilePath);

    void Run();

    // "%d Buchungen wurden importiert!"
    int Imported() const { return m_imported; }
    // Bookings found stored already.
    int AlreadyStored() const { return m_alreadyStored; }
    int Rejected() const { return m_rejects.Count(); }

private:
    bool readRecords(QList<TBuch>& bookings);
    // The reason a record is rejected, as logged; empty when it is taken.
    QString rejection(const TTermDecode& record);
    void write(const QList<TBuch>& bookings);
    void verifyStored(const QList<int>& ids);
    void keepRejects();
    void release();

    TCptSyncRun& m_run;
    TCptRejectFile m_rejects;
    int m_imported = 0;
    int m_alreadyStored = 0;
    bool m_anyCutShort = false;
};
