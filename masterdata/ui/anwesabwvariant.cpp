// Absence kinds (code A) and attendance kinds (code X), both rows of ANWESABW, edited in the
// grid with the account as a drop-down and the colour as a coloured cell. An absence kind may
// name the wage type under which the payroll files pay its credited hours. A kind booked on
// calendar days is not deleted: the days would point at a kind that no longer exists.

#include "database/data.h"
#include "database/gutschrift.h"
#include "masterdata/stammdatenbezuege.h"
#include "masterdata/ui/stammdatenvarianten.h"

namespace {

QString subject(const TRecord& row)
{
    return QStringLiteral("Der Anwesen-/Abwesenheitsgrund ") + row.value(QStringLiteral("ANWABW_BEZ")).toString().trimmed();
}

int keyOf(const TRecord& row)
{
    return row.value(QStringLiteral("ANWABW_ID")).toInt();
}

// The classes of absence kinds; a kind without one counts as another paid absence.
QList<LookupEntry> classes()
{
    QList<LookupEntry> entries;
    for (TAbwesenheitsklasse klasse : Abwesenheitsklassen())
        entries << LookupEntry{AbwesenheitsklasseName(klasse), static_cast<int>(klasse)};
    return entries;
}

// A factor must be a number of 0 or more; empty means 1.
QString checkFactors(const TRecord& row)
{
    const QList<QPair<const char*, const char*>> factors{{"ANWABW_SOLLFKTR", "Soll Zeitfaktor"},
                                                         {"ANWABW_ISTFKTR", "Ist Zeitfaktor"}};
    for (const auto& [field, caption] : factors) {
        double factor = 1;
        if (!ReadCreditFactor(row.value(QString::fromLatin1(field)), factor))
            return QStringLiteral("Der %1 muss eine Zahl von 0 an sein (leer bedeutet 1).").arg(QString::fromLatin1(caption));
    }
    return QString();
}

// The time accounts by name; the empty entry (0) is "no account".
QList<LookupEntry> accounts(TData& data)
{
    QList<LookupEntry> entries{{QString(), 0}};
    entries << data.Lookups.Strings(QLatin1Char('Z'), false);
    return entries;
}

TStammdatenVariant kindVariant(QChar code, int type)
{
    using Kind = TEditableRowModel::Kind;
    using Bezuege = TStammdatenBezuege;
    TStammdatenVariant v;
    v.code = code;
    v.table = QStringLiteral("ANWESABW");
    v.keyField = QStringLiteral("ANWABW_ID");
    v.listSql = QStringLiteral("SELECT * FROM ANWESABW WHERE ANWABW_TYP = %1").arg(type);
    v.columns = {{QStringLiteral("ANWABW_BEZ"), QStringLiteral("120,Grund")},
                 {QStringLiteral("ANWABW_SOLLFKTR"), QStringLiteral("90,Soll Zeitfaktor")},
                 {QStringLiteral("ANWABW_ISTFKTR"), QStringLiteral("90,Ist Zeitfaktor")},
                 {QStringLiteral("KONTO_NR"), QStringLiteral("110,Konto")},
                 {QStringLiteral("COLOR"), QStringLiteral("80, Farbe")}};
    // Absence kinds belong to a class: vacation, sickness, other paid or unpaid absence.
    const bool absence = type == 0;
    if (absence) {
        v.columns.insert(1, {QStringLiteral("ANWABW_VRMODE"), QStringLiteral("190,Art")});
        v.columns.insert(2, {QStringLiteral("ANWABW_LAID"), QStringLiteral("160,Lohnart")});
    }
    v.colourField = QStringLiteral("COLOR");
    v.setUpGrid = [v, type](TEditableRowModel& model, TStammdatenContext& ctx) {
        const QHash<QString, int> columns =
            AddVariantColumns(model, v,
                              {{QStringLiteral("ANWABW_SOLLFKTR"), Kind::Decimal},
                               {QStringLiteral("ANWABW_ISTFKTR"), Kind::Decimal},
                               {QStringLiteral("ANWABW_VRMODE"), Kind::Lookup},
                               {QStringLiteral("ANWABW_LAID"), Kind::Lookup},
                               {QStringLiteral("KONTO_NR"), Kind::Lookup},
                               {QStringLiteral("COLOR"), Kind::Integer}});
        model.setLookupEntries(columns.value(QStringLiteral("KONTO_NR")), accounts(ctx.data));
        if (columns.contains(QStringLiteral("ANWABW_VRMODE"))) {
            model.setLookupEntries(columns.value(QStringLiteral("ANWABW_VRMODE")), classes());
            model.setNewRowValue(QStringLiteral("ANWABW_VRMODE"), static_cast<int>(TAbwesenheitsklasse::SonstigeBezahlt));
        }
        // The empty entry stores no wage type: the kind's hours are not exported.
        if (columns.contains(QStringLiteral("ANWABW_LAID")))
            model.setLookupEntries(columns.value(QStringLiteral("ANWABW_LAID")), ctx.data.Lookups.Strings(QLatin1Char('O'), true));
        model.setValidator([](const TRecord& row, bool) { return checkFactors(row); });
        model.setNewRowValue(QStringLiteral("ANWABW_TYP"), type);
        model.setNewRowValue(QStringLiteral("ANWABW_BEZ"), QStringLiteral(""));
        model.setNewRowValue(QStringLiteral("KONTO_NR"), 0);
    };
    v.deleteText = [](const TRecord& row) {
        return QStringLiteral("Soll der Anwesen-/Abwesenheitsgrund ") + row.value(QStringLiteral("ANWABW_BEZ")).toString();
    };
    v.deleteRefusal = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::AnwesenheitsArt).Refusal(keyOf(row), subject(row));
    };
    v.deleteKey = [](TStammdatenContext& ctx, const TRecord& row) {
        return Bezuege(ctx.data, Bezuege::Table::AnwesenheitsArt).Delete(keyOf(row), subject(row));
    };
    return v;
}

} // namespace

TStammdatenVariant AbwesenheitenVariant()
{
    TStammdatenVariant v = kindVariant(QLatin1Char('A'), 0);
    v.caption = QStringLiteral("Bearbeite Abwesenheiten");
    v.helpTopic = QStringLiteral("Abwesenheiten.htm");
    v.rightsArea = 7;
    return v;
}

TStammdatenVariant AnwesenheitenVariant()
{
    TStammdatenVariant v = kindVariant(QLatin1Char('X'), 1);
    v.caption = QStringLiteral("Bearbeite Anwesenheiten");
    v.helpTopic = QStringLiteral("Anwesenheiten.htm");
    v.rightsArea = 8;
    return v;
}
