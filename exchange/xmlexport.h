#pragma once

#include "exchange/exportsumme.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class TSqlAccess;

// The XML export to the payroll program: the export rows of P_GETEXPORTDATEN and the
// credits of paid absences (exportgutschrift.h) as "Bewegdaten" elements of a "Tallwerk"
// document in ISO-8859-15.

struct TXmlExportZeile
{
    int maId = 0;
    int personalNr = 0;
    QString name;
    QString vorname;
    QDate datum;
    QVariant lohnart;  // null when the component has no wage type
    QString laName;
    QString auftrag;
    QTime stunden;
    QString kst;
    QString ktr;
    TExportArt art = TExportArt::Arbeit;

    int Minuten() const { return stunden.isValid() ? stunden.hour() * 60 + stunden.minute() : 0; }
};

struct TXmlExportAuswahl
{
    QDate first;
    QDate last;
    bool grouped = false;       // "Gleiche Datensätze zusammenfassen"
    bool exportNumber = false;  // "Exportnummer der Lohnart verwenden, falls vorhanden"
    // The employees the clerk unmarked. Everyone else is exported, those who left and are
    // no longer offered for marking included.
    QList<int> excluded;
    // Nobody marked: nothing is exported.
    bool noneMarked = false;
};

// An active employee as the export window offers him, with his group.
struct TExportMitarbeiter
{
    int maId = 0;
    int personalNr = 0;
    QString name;
    QString vorname;
    int abtNr = 0;  // the group's number; 0 without group
    QString gruppe;
};

// The active employees by group number and personnel number; false after a reported error.
bool ReadExportEmployees(TSqlAccess& sql, QList<TExportMitarbeiter>& employees);

// The rows for the choice; false after a reported error.
bool ReadXmlExportRows(TSqlAccess& sql, const TXmlExportAuswahl& choice, QList<TXmlExportZeile>& rows);

// The document: version 4 names the cost carrier "Kostentraeger" and sets Version="4".
// A default wage type number (valid) stands in where a row has none or 0.
QByteArray XmlExportDocument(const QList<TXmlExportZeile>& rows, bool version4, const QVariant& defaultWageType);

// The "Lohnart" of a row as the document writes it; empty when it has none.
QString XmlLohnart(const TXmlExportZeile& row, const QVariant& defaultWageType);

// The "Arbeitsstunden" of each row as the document writes them: hours with two decimals, so
// that each employee's running total per wage type stays exact to the minute. A row gets the
// difference between the rounded totals after it and before it (seconds dropped).
QStringList XmlArbeitsstunden(const QList<TXmlExportZeile>& rows, const QVariant& defaultWageType);

// "7,50" for 07:30:00: hours with two decimals and the German decimal comma, seconds dropped.
QString ArbeitsstundenText(const QTime& time);

// Rows, employees and hours by kind of the rows.
TExportSumme XmlExportSumme(const QList<TXmlExportZeile>& rows);
