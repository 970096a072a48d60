#include "exchange/xmlexport.h"

#include "database/sqlaccess.h"

#include <QLocale>
#include <QStringList>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <memory>

namespace {

struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2 takes UTF-8 and encodes the document on output.
void addChild(xmlNode* parent, const char* element, const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    xmlNewTextChild(parent, nullptr, x(element), x(utf8.constData()));
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString employeeCondition(const TXmlExportAuswahl& choice)
{
    if (choice.noneMarked)
        return QStringLiteral(" WHERE 1 = 0");
    if (choice.excluded.isEmpty())
        return {};
    QStringList ids;
    for (int id : choice.excluded)
        ids << QString::number(id);  // integers only: nothing typed reaches the statement
    return QStringLiteral(" WHERE MA_ID NOT IN (%1)").arg(ids.join(QStringLiteral(", ")));
}

} // namespace

QString ArbeitsstundenText(const QTime& time)
{
    const double hours = (time.hour() * 60 + time.minute()) / 60.0;
    return QLocale(QLocale::German, QLocale::Germany).toString(hours, 'f', 2);
}

bool ReadExportEmployees(TSqlAccess& sql, QList<TExportMitarbeiter>& employees)
{
    employees.clear();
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
            r.lohnart = q.Value(row, 5);
            r.laName = q.Value(row, 6).toString();
            r.auftrag = q.Value(row, 7).toString();
            r.stunden = q.Value(row, 8).toTime();
            r.kst = q.Value(row, 9).toString();
            r.ktr = q.Value(row, 10).toString();
            rows << r;
        }
    }
    sql.IBCloseSelect();
    return true;
}

QByteArray XmlExportDocument(const QList<TXmlExportZeile>& rows, bool version4, const QVariant& defaultWageType)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("Tallwerk"));
    xmlDocSetRootElement(doc.get(), root);
    xmlNewProp(root, x("Version"), x(version4 ? "4" : "3"));
    const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    for (const TXmlExportZeile& r : rows) {
        xmlNode* movement = xmlNewChild(root, nullptr, x("Bewegdaten"), nullptr);
        addChild(movement, "Personalnummer", QString::number(r.personalNr));
        addChild(movement, "Anfangsdatum", r.datum.toString(dateFormat));
        addChild(movement, "Enddatum", r.datum.toString(dateFormat));
        QString wageType;
        if (!isNull(r.lohnart) && r.lohnart.toInt() != 0)
            wageType = QString::number(r.lohnart.toInt());
        else if (!isNull(defaultWageType))
            wageType = QString::number(defaultWageType.toInt());
        else if (!isNull(r.lohnart))
            wageType = QString::number(r.lohnart.toInt());
        addChild(movement, "Lohnart", wageType);
        addChild(movement, "Auftrag", r.auftrag);
        addChild(movement, "Arbeitsstunden", r.stunden.isValid() ? ArbeitsstundenText(r.stunden) : QString());
        addChild(movement, "Kostenstelle", r.kst);
        addChild(movement, version4 ? "Kostentraeger" : "Kostenträger", r.ktr);
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, "ISO-8859-15", 1);
    QByteArray out(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    return out;
}
