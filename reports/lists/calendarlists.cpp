#include "reports/lists/calendarlists.h"

#include "database/tquery.h"

namespace reports {

namespace {

const QString kPlanned = QStringLiteral("WHERE MIKAL_UPLAN = 1");
const QString kTaken = QStringLiteral("WHERE MIKAL_UIST  = 1");

} // namespace

QStringList AbsenceListStatement()
{
    return {QStringLiteral("SELECT K.MIKAL_DATE, M.MA_NR, M.MA_NAME || COALESCE(', ' || M.MA_VNAME, '') AS MITARBEITER,"),
            QStringLiteral("G.GRP_BEZ, COALESCE(A.ANWABW_BEZ, 'Urlaub') AS ANWABW_BEZ, K.MIKAL_MAID FROM MIKAL K"),
            QStringLiteral("JOIN MITARBEITER M ON M.MA_ID = K.MIKAL_MAID"),
            QStringLiteral("LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR"),
            QStringLiteral("LEFT JOIN ANWESABW A ON A.ANWABW_ID = K.MIKAL_ABW"),
            // A taken vacation day is an absence too, also when it carries no absence kind.
            QStringLiteral("WHERE (K.MIKAL_ABW > 0 OR K.MIKAL_UIST = 1) AND K.MIKAL_DATE BETWEEN ? AND ?"),
            QStringLiteral("ORDER BY K.MIKAL_DATE, M.MA_NAME, M.MA_VNAME, M.MA_ID")};
}

// Saturday, Sunday and holiday columns hold the minutes worked on such a day, so a free
// Saturday holds 0 there: the weekday and the holiday calendar decide, and a day with
// weekend or holiday minutes is left out as well.
QStringList VacationListStatement()
{
    return {QStringLiteral("SELECT M.MA_NR, M.MA_NAME || COALESCE(', ' || M.MA_VNAME, '') AS MITARBEITER, G.GRP_BEZ,"),
            QStringLiteral("K.MIKAL_DATE, K.MIKAL_MAID FROM MIKAL K"),
            QStringLiteral("JOIN MITARBEITER M ON M.MA_ID = K.MIKAL_MAID"),
            QStringLiteral("LEFT JOIN GRUPPEN G ON G.GRP_ID = M.MA_GRPNR"),
            kPlanned,
            QStringLiteral("AND K.MIKAL_DATE BETWEEN ? AND ? AND EXTRACT(WEEKDAY FROM K.MIKAL_DATE) NOT IN (0, 6)"),
            QStringLiteral("AND COALESCE(K.MIKAL_SA, 0) <= 0 AND COALESCE(K.MIKAL_SO, 0) <= 0 AND COALESCE(K.MIKAL_FEIERTG, 0) <= 0"),
            QStringLiteral("AND NOT EXISTS (SELECT 1 FROM FEIERTAG F WHERE F.AKTIV = 1 AND CAST(F.SORTDATE AS DATE) = K.MIKAL_DATE)"),
            QStringLiteral("ORDER BY K.MIKAL_DATE, M.MA_NAME, M.MA_VNAME, M.MA_ID")};
}

void SetVacationKind(QStringList& statement, bool taken)
{
    const int line = FindWhereLine(statement);
    if (line >= 0)
        statement[line] = taken ? kTaken : kPlanned;
}

QString ListPeriodText(const QDate& from, const QDate& to, const QString& singleDay)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (from == to)
        return singleDay + from.toString(format);
    return QStringLiteral("Zeitraum vom ") + from.toString(format) + QStringLiteral(" bis ") + to.toString(format);
}

} // namespace reports
