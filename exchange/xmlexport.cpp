/*
 * Collects the export rows for a date range and turns them into an XML document in memory.
 * ReadXmlExportRows reads the rows of the stored procedure, then merges in the credits of the same
 * range under the same choice of employees. XmlExportDocument writes one element per row, with the
 * wage type from XmlLohnart and the hours from XmlArbeitsstunden. Those hours depend on the rows
 * before them, so the order of the list affects the figures. XmlExportSumme works on the same list
 * but adds unrounded minutes.
 */
#include "exchange/xmlexport.h"

#include "database/sqlaccess.h"
#include "exchange/exportgutschrift.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>
#include <utility>

namespace {

struct DocFree
{
    // Frees the whole tree, so nodes linked below the root need no release of their own.
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2 takes UTF-8 and encodes the document on output.
void addChild(xmlNode* parent, const char* element, const QString& text)
{
    // An empty text writes no element at all, so a row without a cost centre lacks the tag instead
    // of carrying an empty one.
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    // xmlNewTextChild escapes characters such as "&" in the text; xmlNewChild would take them as
    // entity markup.
    xmlNewTextChild(parent, nullptr, x(element), x(utf8.constData()));
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString employeeCondition(const TXmlExportAuswahl& choice)
{
    // A condition that is always false lets the statement run as usual and return no rows.
    if (choice.noneMarked)
        return QStringLiteral(" WHERE 1 = 0");
    if (choice.excluded.isEmpty())
        return {};
    QStringList ids;
    for (int id : choice.excluded)
        ids << QString::number(id);  // integers only: nothing typed reaches the statement
    // Excluding 4 and 9 gives " WHERE MA_ID NOT IN (4, 9)".
    return QStringLiteral(" WHERE MA_ID NOT IN (%1)").arg(ids.join(QStringLiteral(", ")));
}

// The same rule as employeeCondition, applied in memory to the credits. The two must change
// together, or work rows and credits would cover different employees.
bool chosen(const TXmlExportAuswahl& choice, int employeeId)
{
    return !choice.noneMarked && !choice.excluded.contains(employeeId);
}

// The grid of the XML window shows a credit's kind as its wage type's name.
TXmlExportZeile rowOfCredit(const TExportGutschrift& credit, bool exportNumber)
{
    TXmlExportZeile r = ExportRowOfCredit<TXmlExportZeile>(credit);
    r.lohnart = credit.Lohnart(exportNumber);
    r.laName = credit.titel;
    return r;
}

// Hundredths of an hour nearest to a number of minutes; never a tie, since 100 minutes are
// not an odd multiple of half an hour.
int hundredths(qint64 minutes) { return static_cast<int>((minutes * 100 + 30) / 60); }

QString hoursText(int hundredthsOfAnHour)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(hundredthsOfAnHour / 100.0, 'f', 2);
}

} // namespace

QString ArbeitsstundenText(const QTime& time)
{
    // 07:20 is 440 minutes, (44000 + 30) / 60 = 733 hundredths, written "7,33".
    return hoursText(hundredths(time.hour() * 60 + time.minute()));
}

QString XmlLohnart(const TXmlExportZeile& r, const QVariant& defaultWageType)
{
    // The order matters: a wage type of the row other than 0 wins, then a default, then the row's
    // own 0. A row with 0 gives "100" under a default of 100, but "0" without a default.
    if (!isNull(r.lohnart) && r.lohnart.toInt() != 0)
        return QString::number(r.lohnart.toInt());
    if (!isNull(defaultWageType))
        return QString::number(defaultWageType.toInt());
    if (!isNull(r.lohnart))
        return QString::number(r.lohnart.toInt());
    return {};
}

QStringList XmlArbeitsstunden(const QList<TXmlExportZeile>& rows, const QVariant& defaultWageType)
{
    // The key holds the wage type as it is written, so rows that fall back to the default share a
    // total with rows that name the same number themselves.
    QHash<std::pair<int, QString>, qint64> totals;  // minutes so far per employee and wage type
    QStringList texts;
    for (const TXmlExportZeile& r : rows) {
        if (!r.stunden.isValid()) {
            // The empty entry keeps the texts aligned with the rows, since the document picks them
            // by index.
            texts << QString();
            continue;
        }
        qint64& total = totals[{r.maId, XmlLohnart(r, defaultWageType)}];
        const int before = hundredths(total);
        total += r.Minuten();
        // Three rows of 20 minutes bring the total to 33, 67 and 100 hundredths, so they get 0,33,
        // 0,34 and 0,33, together exactly one hour. Rounded singly they would add up to 0,99.
        texts << hoursText(hundredths(total) - before);
    }
    return texts;
}

TExportSumme XmlExportSumme(const QList<TXmlExportZeile>& rows)
{
    TExportSumme summe;
    for (const TXmlExportZeile& r : rows)
        summe.Add(r.maId, r.art, r.Minuten());
    return summe;
}

bool ReadExportEmployees(TSqlAccess& sql, QList<TExportMitarbeiter>& employees)
{
    employees.clear();
    // The left join keeps employees without a group; their NULL group number reads as 0.
    const int found = sql.IBSelect(QStringLiteral(
        "SELECT M.MA_ID, M.MA_NR, M.MA_NAME, M.MA_VNAME, G.ABT_NR, G.GRP_BEZ FROM MITARBEITER M "
        "LEFT JOIN GRUPPEN G ON M.MA_GRPNR = G.GRP_ID WHERE M.MA_AUSGESCHIE = 0 "
        "ORDER BY G.ABT_NR, M.MA_NR"));
    if (!sql.LastOk())
        return false;
    if (found > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next()) {
            const int row = q.RecNo();
            employees << TExportMitarbeiter{q.Value(row, 0).toInt(), q.Value(row, 1).toInt(),
                                            q.Value(row, 2).toString().trimmed(), q.Value(row, 3).toString().trimmed(),
                                            q.Value(row, 4).toInt(), q.Value(row, 5).toString().trimmed()};
        }
    }
    sql.IBCloseSelect();
    return true;
}

bool ReadXmlExportRows(TSqlAccess& sql, const TXmlExportAuswahl& choice, QList<TXmlExportZeile>& rows)
{
    rows.clear();
    // The employee condition carries its ids as literals, so the four bound values stay the
    // procedure's arguments whatever the choice.
    const QString statement =
        QStringLiteral("SELECT MA_ID, PERSONALNR, NAME, VORNAME, DATUM, LOHNART, LANAME, AUFTRAG, STUNDEN, KST, KTR "
                       "FROM P_GETEXPORTDATEN(?, ?, ?, ?)")
        + employeeCondition(choice);
    const int found = sql.IBSelect(statement, {choice.first, choice.last, choice.grouped ? 1 : 0, choice.exportNumber ? 1 : 0});
    if (!sql.LastOk())
        return false;
    if (found > 0) {
        TQuery& q = sql.Query();
        for (q.First(); !q.Eof(); q.Next()) {
            const int row = q.RecNo();
            TXmlExportZeile r;
            r.maId = q.Value(row, 0).toInt();
            r.personalNr = q.Value(row, 1).toInt();
            r.name = q.Value(row, 2).toString();
            r.vorname = q.Value(row, 3).toString();
            r.datum = q.Value(row, 4).toDate();
            // Kept as a variant because XmlLohnart treats NULL and 0 differently when there is no
            // default.
            r.lohnart = q.Value(row, 5);
            r.laName = q.Value(row, 6).toString();
            r.auftrag = q.Value(row, 7).toString();
            // A NULL time becomes an invalid QTime, which counts as 0 minutes and leaves the hours
            // text empty.
            r.stunden = q.Value(row, 8).toTime();
            r.kst = q.Value(row, 9).toString();
            r.ktr = q.Value(row, 10).toString();
            rows << r;
        }
    }
    sql.IBCloseSelect();
    QList<TExportGutschrift> credits;
    // When this fails, rows already holds the procedure's rows, so a caller must not use the list
    // after false.
    if (!ReadExportGutschriften(sql, choice.first, choice.last, credits))
        return false;
    // The credits were requested by date range only, so the choice of employees is applied here.
    credits.removeIf([&](const TExportGutschrift& c) { return !chosen(choice, c.maId); });
    // The first callback gives the personnel number and date of an existing row, the second builds
    // a row from a credit with the same exportNumber choice as the procedure.
    InsertGutschriften(
        rows, credits, [](const TXmlExportZeile& r) { return std::pair(r.personalNr, r.datum); },
        [&](const TExportGutschrift& c) { return rowOfCredit(c, choice.exportNumber); });
    return true;
}

QByteArray XmlExportDocument(const QList<TXmlExportZeile>& rows, bool version4, const QVariant& defaultWageType)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("Tallwerk"));
    // From here the document owns the root and every element added below it.
    xmlDocSetRootElement(doc.get(), root);
    xmlNewProp(root, x("Version"), x(version4 ? "4" : "3"));
    const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    // Computed for the whole list beforehand, with the same default as the "Lohnart" elements;
    // another default would split the running totals differently from the wage types written.
    const QStringList hours = XmlArbeitsstunden(rows, defaultWageType);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TXmlExportZeile& r = rows[i];
        xmlNode* movement = xmlNewChild(root, nullptr, x("Bewegdaten"), nullptr);
        addChild(movement, "Personalnummer", QString::number(r.personalNr));
        addChild(movement, "Anfangsdatum", r.datum.toString(dateFormat));
        addChild(movement, "Enddatum", r.datum.toString(dateFormat));
        addChild(movement, "Lohnart", XmlLohnart(r, defaultWageType));
        addChild(movement, "Auftrag", r.auftrag);
        addChild(movement, "Arbeitsstunden", hours[i]);
        addChild(movement, "Kostenstelle", r.kst);
        addChild(movement, version4 ? "Kostentraeger" : "Kostenträger", r.ktr);
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, "ISO-8859-15", 1);
    // The array copies the buffer, which libxml2 allocated and xmlFree must release. A failed dump
    // leaves a null pointer and size 0, which gives an empty array.
    QByteArray out(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    return out;
}
