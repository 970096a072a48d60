#pragma once

#include "database/timevalue.h"

#include <QString>

class TTermDecode;

// One booking between reading it from the terminal and storing it with InsertBooking.
struct TBuch
{
    int kind = 0;            // ZS_ART: 1..8, 0 for a terminal kind without meaning
    int employeeId = 0;      // MA_ID
    int wageTypeId = 0;      // LA_ID, 0 when none
    TimeMs moment = 0;
    QString costCentre;      // kept only when it reads as a non-zero number
    QString costCarrier;
    QString order;           // "Auftrag Beginn": the record's 16-digit field

    // The booking of a decoded record for the employee and wage type found for it.
    static TBuch FromRecord(const TTermDecode& record, int employeeId, int wageTypeId);
    // A cost centre or carrier as received when it reads as a non-zero number ("007"
    // stays "007"); empty otherwise ("000", "abc", "").
    static QString KeptCostText(const QString& text);
};
