/*
 * Presents the base values as one struct although they live in two stores, the data module's
 * settings and the value list in the database. ReadBasisWerte and WriteBasisWerte serve both
 * stores, while ReadFeiertagLohnart fetches the holiday wage type with a statement of its own. The
 * rules for the firm's name sit in AnwenderProblem, which StoreAnwender asks before it changes
 * anything.
 */
#include "masterdata/basiswerte.h"

#include "database/data.h"
#include "database/databasecreation.h"
#include "database/ibvaluelist.h"
#include "database/latin1.h"
#include "database/messages.h"
#include "database/sqlaccess.h"

namespace {

const QString kSection = QStringLiteral("Zeitscheibe");
const QString kKey = QStringLiteral("LohnartErzwingen");
const QString kExportSection = QStringLiteral("Lohnexport");
const QString kHolidayKey = QStringLiteral("FeiertagLohnart");

// A stored key; anything that is no key of 1 or more is none.
int wageTypeIdOf(const QString& stored)
{
    // " 12 " gives 12; "0", "-3", "abc" and a number too large for int all give 0.
    bool ok = false;
    const int id = stored.trimmed().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

} // namespace

TBasisWerte ReadBasisWerte(TData& data)
{
    const TBaseSettings& s = data.BaseSettings;
    // The values follow the declaration order of TBasisWerte. The last one presets
    // lohnartErzwingen to true, and feiertagLohnart keeps its 0, so both hold their defaults if
    // the value list throws.
    TBasisWerte values{s.MinAbwesend, s.MaxSchicht, s.Pauschalab, s.Anwender, s.Zuschlag, true};
    try {
        TIBValueList list(data.IBDB);
        values.lohnartErzwingen = list.ReadBool(kSection, kKey, true);
        values.feiertagLohnart = wageTypeIdOf(list.ReadString(kExportSection, kHolidayKey, QString()));
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    return values;
}

bool WriteBasisWerte(TData& data, const TBasisWerte& values)
{
    TBaseSettings& s = data.BaseSettings;
    s.MinAbwesend = values.minAbwesend;
    s.MaxSchicht = values.maxSchicht;
    s.Pauschalab = values.pauschalab;
    s.Anwender = values.anwender;
    s.Zuschlag = values.zuschlag;
    data.WriteBaseSettings();
    try {
        TIBValueList list(data.IBDB);
        list.WriteBool(kSection, kKey, values.lohnartErzwingen);
        // No wage type is stored as an empty text, which wageTypeIdOf reads back as 0.
        list.WriteString(kExportSection, kHolidayKey,
                         values.feiertagLohnart > 0 ? QString::number(values.feiertagLohnart) : QString());
        return true;
    } catch (const db::DbError& e) {
        messages().error(e.message());
        return false;
    }
}

bool ReadFeiertagLohnart(TSqlAccess& sql, int& wageTypeId)
{
    wageTypeId = 0;
    // This statement bypasses the value list object, so section and key pass through its
    // normalizing functions to match the stored names.
    const int found = sql.IBSelect(QStringLiteral("SELECT DATA FROM VALUELIST WHERE SECTION = ? AND IDENT = ?"),
                                   {TIBValueList::NormalizedSection(kExportSection), TIBValueList::NormalizedKey(kHolidayKey)});
    if (!sql.LastOk())
        return false;
    // A missing entry still returns true with 0; false is kept for a failed statement.
    if (found > 0)
        wageTypeId = wageTypeIdOf(sql.Query().Value(0, 0).toString());
    sql.IBCloseSelect();
    return true;
}

bool AnwenderUnset(const QString& name)
{
    const QString trimmed = name.trimmed();
    // The placeholder is taken from a freshly built TBaseSettings, so it is defined in one place
    // only.
    return trimmed.isEmpty() || trimmed == TBaseSettings().Anwender;
}

bool AnwenderWanted(const TData& data)
{
    return CreatedThisRun(data) && AnwenderUnset(data.BaseSettings.Anwender);
}

QString AnwenderProblem(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Bitte geben Sie den Namen Ihrer Firma ein.");
    // The length counts after trimming: 60 characters pass and 61 are refused, whatever blanks
    // surround them.
    if (trimmed.size() > kAnwenderMaxLength)
        return QStringLiteral("Der Firmenname darf höchstens %1 Zeichen lang sein.").arg(kAnwenderMaxLength);
    // The name is stored with approvals in the database, which holds ISO 8859-1 only.
    if (const QChar foreign = db::firstNonLatin1(trimmed); !foreign.isNull())
        return QStringLiteral("Das Zeichen \"%1\" kann im Firmennamen nicht gespeichert werden.").arg(foreign);
    return {};
}

bool StoreAnwender(TData& data, const QString& name)
{
    if (const QString problem = AnwenderProblem(name); !problem.isEmpty()) {
        messages().error(problem);
        return false;
    }
    // AnwenderProblem trims the same way, so the text stored is the text that was checked.
    const QString trimmed = name.trimmed();
    data.BaseSettings.Anwender = trimmed;
    data.WriteBaseSettings();
    return true;
}
