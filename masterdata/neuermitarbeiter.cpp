/*
 * Checks the typed data of a new employee and stores him with a first address, vacation row and
 * badge. Check goes through name, first name, number and entry date, then asks the database for
 * duplicates, and returns the field to correct. Create does not call Check, so the caller needs
 * Field::None from it first. The four rows take consecutive keys and are inserted in one
 * transaction, so they are stored together or not at all.
 */
#include "masterdata/neuermitarbeiter.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/sharedtransaction.h"

namespace {

// An empty text, not NULL: the address name is NOT NULL, and the badge number is typed later.
const QString kEmptyText = QStringLiteral("");

// Joins without a blank after the comma; with an empty first name the comma stays at the end.
QString joinedNames(const QString& name, const QString& firstName)
{
    return name + QLatin1Char(',') + firstName;
}

} // namespace

TNeuerMitarbeiter::TNeuerMitarbeiter(TData& data) : m_data(data) {}

// 0 stands for every unusable text: "", "12a", "-5", "0" and "2147483648", which overflows an int.
// Surrounding blanks do no harm: " 42 " gives 42.
int TNeuerMitarbeiter::personnelNumber() const
{
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Stricter than its name: the number also has to be above 0.
bool TNeuerMitarbeiter::numberIsInteger() const
{
    return personnelNumber() > 0;
}

TNeuerMitarbeiter::Field TNeuerMitarbeiter::Check()
{
    if (name.trimmed().isEmpty()) {
        messages().error(QStringLiteral("Der Name des Mitarbeiters muss angegeben werden."));
        return Field::Name;
    }
    // The question appears only when the first name is blank, since && stops before it otherwise.
    // Any answer but Yes sends the clerk back to the field.
    if (firstName.trimmed().isEmpty() && !askWithoutFirstName())
        return Field::FirstName;
    // Tested before numberIsInteger, which would refuse an empty text too but with the message
    // about an invalid number.
    if (number.trimmed().isEmpty()) {
        messages().error(QStringLiteral("Die Personalnummer des Mitarbeiters muss\rangegeben werden."));
        return Field::Number;
    }
    // The column holds an integer: a text such as "12a" would only fail at the insert.
    if (!numberIsInteger()) {
        messages().error(QStringLiteral("Die Personalnummer \"%1\" ist keine gültige Zahl.\r"
                                        "Bitte geben Sie eine ganze Zahl von 1 bis 2147483647 ein.")
                             .arg(number));
        return Field::Number;
    }
    if (!entryDate.isValid()) {
        messages().error(QStringLiteral("Das Eintrittsdatum des Mitarbeiters muss angegeben werden."));
        return Field::EntryDate;
    }
    // The database is asked only after the typed values have passed, because the query needs a
    // usable personnel number.
    bool readOk = true;
    const QString holder = activeHolderOfNumber(readOk);
    if (!readOk)
        return Field::Name;
    if (!holder.isEmpty()) {
        messages().error(QStringLiteral("Das Anlegen des Mitarbeiters ist nicht möglich.\rDie Personalnummer \"%1\" "
                                        "wurde bereits vergeben.\r(%2)")
                             .arg(number, holder));
        return Field::Number;
    }
    const bool exists = nameExists(readOk);
    // nameExists sets readOk anew. After a failed read its answer says nothing about the name, so
    // the check stops instead of going on.
    if (!readOk)
        return Field::Name;
    if (exists) {
        messages().warning(QStringLiteral("Ein Mitarbeiter mit dem Namen \"%1\"\rist bereits vorhanden.\r"
                                          "Bitte prüfen Sie die Daten oder versehen Sie den Namen mit\r"
                                          "einer Zählnummer.")
                               .arg(joinedNames(name, firstName)));
        return Field::Name;
    }
    return Field::None;
}

bool TNeuerMitarbeiter::askWithoutFirstName()
{
    const QString question =
        QStringLiteral("Soll der Mitarbeiter \"%1\" jetzt ohne Vornamen\rabgespeichert werden.").arg(name);
    return messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) == MsgButton::Yes;
}

QString TNeuerMitarbeiter::activeHolderOfNumber(bool& readOk)
{
    TSqlAccess& sql = m_data.Sql;
    // No key has to be left out here, as the new employee has no row yet. Only active employees
    // block a number; one who has left gives it free.
    const int found = sql.IBSelect(QStringLiteral("SELECT FIRST 1 MA_NAME, MA_VNAME FROM MITARBEITER "
                                                  "WHERE MA_AUSGESCHIE = 0 AND MA_NR = ? ORDER BY MA_ID"),
                                   {personnelNumber()});
    readOk = sql.LastOk();
    if (found == 0)
        return {};
    const QString holder = joinedNames(sql.Query().Value(0, 0).toString().trimmed(),
                                       sql.Query().Value(0, 1).toString().trimmed());
    sql.IBCloseSelect();
    return holder;
}

// Any employee, active or not; an empty first name equals a missing one.
bool TNeuerMitarbeiter::nameExists(bool& readOk)
{
    TSqlAccess& sql = m_data.Sql;
    // Both sides are upper-cased and trimmed, so a different case or stray blanks do not hide a
    // namesake. COALESCE is needed because in SQL a comparison with NULL is never true, and the
    // CASTs give the parameters a type, which a bare ? inside UPPER does not have.
    const int found = sql.IBSelect(
        QStringLiteral("SELECT FIRST 1 MA_ID FROM MITARBEITER "
                       "WHERE UPPER(TRIM(MA_NAME)) = UPPER(CAST(? AS VARCHAR(32))) "
                       "AND UPPER(TRIM(COALESCE(MA_VNAME, ''))) = UPPER(CAST(? AS VARCHAR(32)))"),
        {name.trimmed(), firstName.trimmed()});
    readOk = sql.LastOk();
    sql.IBCloseSelect();
    return found > 0;
}

int TNeuerMitarbeiter::Create(const QDate& today)
{
    int employeeId = 0;
    const bool created = InOneTransaction(m_data, [&] {
        // Reserves four keys in one go. insertRows counts up from the first one, so 100 would lead
        // to 100, 101, 102 and 103; the number here has to match the rows inserted there.
        const int firstKey = m_data.NewIds(4);
        if (firstKey == 0)
            return false;
        employeeId = firstKey;
        return insertRows(firstKey, today);
    });
    // employeeId may already be set when an insert fails, so created decides whether the key is
    // handed out.
    if (created)
        return employeeId;
    messages().error(QStringLiteral("Der Mitarbeiter \"%1\" konnte nicht angelegt werden.\r"
                                    "Es wurde nichts gespeichert.")
                         .arg(joinedNames(name.trimmed(), firstName.trimmed())));
    return 0;
}

// The keys firstKey .. firstKey + 3 go to the employee, the address, the vacation row and
// the badge. Each insert's result is checked before the next one runs.
bool TNeuerMitarbeiter::insertRows(int firstKey, const QDate& today)
{
    TSqlAccess& sql = m_data.Sql;
    const int employeeId = firstKey;
    // MA_AUSGESCHIE 0 makes the employee count as active, so his number is found from now on when
    // another one is checked. The other three rows carry the key inserted here.
    sql.IBInsert(QStringLiteral("MITARBEITER"),
                 {QStringLiteral("MA_ID"), employeeId, QStringLiteral("MA_AUSGESCHIE"), 0, QStringLiteral("MA_NAME"),
                  name.trimmed(), QStringLiteral("MA_VNAME"), firstName.trimmed(), QStringLiteral("MA_EINTDAT"),
                  entryDate, QStringLiteral("MA_SEX"), QStringLiteral("M"), QStringLiteral("MA_NR"), personnelNumber()});
    if (!sql.LastOk())
        return false;
    sql.IBInsert(QStringLiteral("ADRESSEN"), {QStringLiteral("ADR_ID"), firstKey + 1, QStringLiteral("ADR_MANR"),
                                              employeeId, QStringLiteral("ADR_NAME1"), kEmptyText});
    if (!sql.LastOk())
        return false;
    // The same zeros TMitarbeiterDaten writes when a year is missing; as this row exists, loading
    // the employee in the same year adds no second one.
    sql.IBInsert(QStringLiteral("URLAUB"),
                 {QStringLiteral("UR_ID"), firstKey + 2, QStringLiteral("MA_ID"), employeeId, QStringLiteral("URLB_JAHR"),
                  today.year(), QStringLiteral("URLB_ANZTAGE"), 0, QStringLiteral("URLB_VORJAHR"), 0,
                  QStringLiteral("URLB_VERFG"), 0});
    if (!sql.LastOk())
        return false;
    // The badge starts today with all four terminal flags set; AW_ENDE is not given a value.
    sql.IBInsert(QStringLiteral("AUSWEIS"),
                 {QStringLiteral("AW_ID"), firstKey + 3, QStringLiteral("AW_MAID"), employeeId, QStringLiteral("AW_NR"),
                  kEmptyText, QStringLiteral("AW_TERM1"), QStringLiteral("1"), QStringLiteral("AW_TERM2"),
                  QStringLiteral("1"), QStringLiteral("AW_TERM3"), QStringLiteral("1"), QStringLiteral("AW_TERM4"),
                  QStringLiteral("1"), QStringLiteral("AW_BEGIN"), today});
    return sql.LastOk();
}
