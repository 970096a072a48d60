/*
 * Keeps one employee's row, addresses, badges and vacation rows in four editable models and moves
 * them between the database and the window as one record. Load has to run first: it binds the
 * selects and the references of new rows to the employee key and makes sure the employee exists
 * before it adds a vacation row. Edits collect in the models, and Save runs CheckBeforeSave and
 * then posts the models in a fixed order. The stored first name and number are kept beside the
 * models, renewed after a load and when the employee row is posted, and the checks compare the
 * typed values with them.
 */
#include "masterdata/mitarbeiterdaten.h"

#include "database/data.h"
#include "database/messages.h"
#include "masterdata/badgenumber.h"
#include "masterdata/sharedtransaction.h"

namespace {

// Covers the forms an empty field can take: no value, NULL, or a text of blanks only. A number 0
// is not blank, because its text is "0".
bool isBlank(const QVariant& value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

const QString kEmployeeSelect = QStringLiteral("SELECT * FROM MITARBEITER WHERE MA_ID = ?");
const QString kAddressSelect = QStringLiteral("SELECT * FROM ADRESSEN WHERE ADR_MANR = ? ORDER BY ADR_ID");
// AW_ID settles the order of badges that share a number, such as several whose number is still
// empty.
const QString kBadgeSelect = QStringLiteral("SELECT * FROM AUSWEIS WHERE AW_MAID = ? ORDER BY AW_NR, AW_ID");
const QString kVacationSelect = QStringLiteral("SELECT * FROM URLAUB WHERE MA_ID = ? ORDER BY URLB_JAHR");

} // namespace

TMitarbeiterDaten::TMitarbeiterDaten(TData& data, QObject* parent)
    : QObject(parent), m_data(data), m_employee(data, QStringLiteral("MITARBEITER"), QStringLiteral("MA_ID"), this),
      m_addresses(data, QStringLiteral("ADRESSEN"), QStringLiteral("ADR_ID"), this),
      m_badges(data, QStringLiteral("AUSWEIS"), QStringLiteral("AW_ID"), this),
      m_vacation(data, QStringLiteral("URLAUB"), QStringLiteral("UR_ID"), this)
{
    setUpAddresses();
    setUpBadges();
    setUpVacation();
    // Following the model's signal keeps the stored values right for a post made through
    // employee() as well as for one made by Save. Passing this as the context ends the connection
    // with the object.
    connect(&m_employee, &TEditableRowModel::rowPosted, this, [this] { noteStoredValues(); });
}

void TMitarbeiterDaten::setUpAddresses()
{
    m_addresses.addColumn(QStringLiteral("ADR_KURZ"), QStringLiteral("90,Adresse kurz"));
    m_addresses.addColumn(QStringLiteral("ADR_NAME1"), QStringLiteral("110,Name"));
    m_addresses.addColumn(QStringLiteral("ADR_NAME2"), QStringLiteral("100,Vorname"));
    m_addresses.addColumn(QStringLiteral("ADR_STRASSE"), QStringLiteral("120,Strasse"));
    m_addresses.addColumn(QStringLiteral("ADR_HAUSNR"), QStringLiteral("55,Hausnr"));
    m_addresses.addColumn(QStringLiteral("ADR_PLZ"), QStringLiteral("55,PLZ"));
    m_addresses.addColumn(QStringLiteral("ADR_ORT"), QStringLiteral("110,Ort"));
    m_addresses.addColumn(QStringLiteral("ADR_TEL"), QStringLiteral("100,Telefon"));
    m_addresses.addColumn(QStringLiteral("ADR_FAX"), QStringLiteral("100,Fax"));
    m_addresses.addColumn(QStringLiteral("ADR_EMAIL"), QStringLiteral("150,Email"));
}

void TMitarbeiterDaten::setUpBadges()
{
    m_badges.addColumn(QStringLiteral("AW_NR"), QStringLiteral("110,Ausweis Nr."));
    m_badges.addColumn(QStringLiteral("AW_BEGIN"), QStringLiteral("90,gültig von"), TEditableRowModel::Kind::Date);
    m_badges.addColumn(QStringLiteral("AW_ENDE"), QStringLiteral("90,gültig bis"), TEditableRowModel::Kind::Date);
    for (int group = 1; group <= 4; ++group) {
        m_badges.addCheckColumn(QStringLiteral("AW_TERM%1").arg(group), QStringLiteral("40,T %1").arg(group));
        m_badges.setNewRowValue(QStringLiteral("AW_TERM%1").arg(group), QStringLiteral("1"));
    }
    m_badges.setNewRowValue(QStringLiteral("AW_NR"), QStringLiteral(""));
    m_badges.setValidator([this](const TRecord& row, bool) { return badgeRefusal(row); });
}

// All columns are read-only in the grid. The row of the current year comes from ensureVacationRow,
// which also fills URLB_VORJAHR and URLB_VERFG, two columns the grid does not show.
void TMitarbeiterDaten::setUpVacation()
{
    using Kind = TEditableRowModel::Kind;
    m_vacation.addColumn(QStringLiteral("URLB_JAHR"), QStringLiteral("50,Jahr"), Kind::ReadOnly);
    m_vacation.addColumn(QStringLiteral("URLB_ANZTAGE"), QStringLiteral("50,Tage"), Kind::ReadOnly);
    m_vacation.addColumn(QStringLiteral("URLB_VERFALL"), QStringLiteral("90,Verfallsdatum"), Kind::ReadOnly);
    m_vacation.addColumn(QStringLiteral("URLB_REST"), QStringLiteral("60,Resttage"), Kind::ReadOnly);
}

// Loading

bool TMitarbeiterDaten::Load(int employeeId, const QDate& today)
{
    // The key, the references for new rows and the four selects are all switched before the first
    // open, so no grid can add a row to the employee loaded before.
    m_employeeId = employeeId;
    m_addresses.setNewRowValue(QStringLiteral("ADR_MANR"), employeeId);
    m_badges.setNewRowValue(QStringLiteral("AW_MAID"), employeeId);
    const QVariantList id{employeeId};
    m_employee.setSelect(kEmployeeSelect, id);
    m_addresses.setSelect(kAddressSelect, id);
    m_badges.setSelect(kBadgeSelect, id);
    m_vacation.setSelect(kVacationSelect, id);
    if (!m_employee.open())
        return false;
    // Checked before the vacation row is made, which must never be made for nobody.
    if (m_employee.rowCount() != 1) {
        // The details are opened for the missing employee too, so that the grids do not go on
        // showing the rows of the one loaded before.
        openDetails();
        messages().warning(QStringLiteral("Der Mitarbeiter ist nicht mehr vorhanden: er wurde inzwischen an einem "
                                          "anderen Arbeitsplatz gelöscht."));
        return false;
    }
    // The vacation row has to exist before openDetails reads the vacation model; made afterwards,
    // it would not appear until the next load.
    if (!ensureVacationRow(today.year()) || !openDetails())
        return false;
    // Runs last because it reads through the freshly opened employee row.
    noteStoredValues();
    return true;
}

bool TMitarbeiterDaten::ensureVacationRow(int year)
{
    TSqlAccess& sql = m_data.Sql;
    const bool exists =
        sql.IBExists(QStringLiteral("URLAUB"), {QStringLiteral("MA_ID="), m_employeeId, QStringLiteral("URLB_JAHR="), year});
    // The answer of IBExists counts only when the statement worked. Without this test a failed
    // read could pass for a missing row and lead to a second one for the same year.
    if (!sql.LastOk())
        return false;
    if (exists)
        return true;
    return InOneTransaction(m_data, [&] {
        // A key of 0 means none was obtained; returning false then gives up the transaction before
        // anything is inserted.
        const int key = m_data.NewId();
        if (key == 0)
            return false;
        sql.IBInsert(QStringLiteral("URLAUB"),
                     {QStringLiteral("UR_ID"), key, QStringLiteral("MA_ID"), m_employeeId, QStringLiteral("URLB_JAHR"),
                      year, QStringLiteral("URLB_ANZTAGE"), 0, QStringLiteral("URLB_VORJAHR"), 0,
                      QStringLiteral("URLB_VERFG"), 0});
        return sql.LastOk();
    });
}

bool TMitarbeiterDaten::openDetails()
{
    // The chain stops at the first model that fails, and the ones after it are not reopened.
    return m_addresses.open() && m_badges.open() && m_vacation.open();
}

void TMitarbeiterDaten::noteStoredValues()
{
    // During an edit value() returns what was typed, which must not be taken for the stored state.
    // The former values are kept in that case.
    if (m_employee.rowCount() != 1 || m_employee.isEditing())
        return;
    m_storedFirstName = value(QStringLiteral("MA_VNAME")).toString().trimmed();
    m_storedNumber = value(QStringLiteral("MA_NR")).toInt();
}

// The employee row

QVariant TMitarbeiterDaten::value(const QString& field) const
{
    // The select goes by MA_ID, so the employee is row 0 of his model; setValue relies on the
    // same.
    return m_employee.value(0, field);
}

bool TMitarbeiterDaten::setValue(const QString& field, const QVariant& value)
{
    return m_employee.setValue(0, field, value);
}

QString TMitarbeiterDaten::displayName() const
{
    return value(QStringLiteral("MA_NAME")).toString().trimmed() + QStringLiteral(", ")
           + value(QStringLiteral("MA_VNAME")).toString().trimmed();
}

bool TMitarbeiterDaten::IsEditing() const
{
    return m_employee.isEditing() || m_addresses.isEditing() || m_badges.isEditing() || m_vacation.isEditing();
}

void TMitarbeiterDaten::SetLeft(const QDate& today)
{
    // This flag is what activeHolderOfNumber filters on: once it is stored, the employee's number
    // no longer blocks another one.
    setValue(QStringLiteral("MA_AUSGESCHIE"), 1);
    setValue(QStringLiteral("MA_AUSTDAT"), today);
}

// Saving

TMitarbeiterDaten::Field TMitarbeiterDaten::CheckBeforeSave()
{
    if (isBlank(value(QStringLiteral("MA_NAME")))) {
        messages().warning(QStringLiteral("Der Name des Mitarbeiters \r\nmuß angegeben werden."));
        return Field::Name;
    }
    // The comparison is with the stored first name: if "Anna" was stored and the field is blank
    // now, the clerk is asked; if it was stored empty, the save goes on without a question.
    if (isBlank(value(QStringLiteral("MA_VNAME"))) && !m_storedFirstName.isEmpty()) {
        const QString question = QStringLiteral("Soll der Mitarbeiter \"%1\" jetzt ohne Vornamen\rabgespeichert werden.")
                                     .arg(value(QStringLiteral("MA_NAME")).toString());
        // Every answer other than Yes counts as a no and leads back to the first name field.
        if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
            return Field::FirstName;
    }
    if (isBlank(value(QStringLiteral("MA_EINTDAT")))) {
        messages().warning(QStringLiteral("Das Eintrittsdatum des Mitarbeiters \r\nmuß angegeben werden."));
        return Field::EntryDate;
    }
    const QVariant number = value(QStringLiteral("MA_NR"));
    if (isBlank(number)) {
        messages().warning(QStringLiteral("Die Personalnummer des Mitarbeiters \r\nmuß angegeben werden."));
        return Field::Number;
    }
    bool readOk = true;
    const QString holder = activeHolderOfNumber(number, readOk);
    // A failed read cannot rule out another holder, so the save stops here as well.
    if (!readOk)
        return Field::Number;
    if (!holder.isEmpty()) {
        messages().warning(QStringLiteral("Die Personalnummer \"%1\" wurde bereits vergeben.\r(%2)")
                               .arg(number.toString(), holder));
        return Field::Number;
    }
    return Field::None;
}

// The "Name,Vorname" of another active employee with the number; empty when there is none.
// A record keeps the number it was stored with, whoever else holds it.
QString TMitarbeiterDaten::activeHolderOfNumber(const QVariant& number, bool& readOk) const
{
    readOk = true;
    if (number.toInt() == m_storedNumber)
        return {};
    TSqlAccess& sql = m_data.Sql;
    // MA_AUSGESCHIE = 0 leaves out employees who have left, so their numbers can be given again,
    // and MA_ID <> ? leaves out this record. ORDER BY together with FIRST 1 names the same holder
    // each time when there are several.
    const int found = sql.IBSelect(QStringLiteral("SELECT FIRST 1 MA_NAME, MA_VNAME FROM MITARBEITER "
                                                  "WHERE MA_AUSGESCHIE = 0 AND MA_NR = ? AND MA_ID <> ? ORDER BY MA_ID"),
                                   {number.toInt(), m_employeeId});
    // No row can mean a free number or a failed select; readOk lets the caller tell the two apart.
    readOk = sql.LastOk();
    if (found == 0)
        return {};
    // Both names are copied into holder before the select is closed.
    const QString holder = sql.Query().Value(0, 0).toString().trimmed() + QLatin1Char(',')
                           + sql.Query().Value(0, 1).toString().trimmed();
    sql.IBCloseSelect();
    return holder;
}

bool TMitarbeiterDaten::Save(Field* focus)
{
    const Field refused = CheckBeforeSave();
    if (focus)
        *focus = refused;
    if (refused != Field::None)
        return false;
    // Has to come before the post, so that the keys leave the row as NULL and not as 0.
    storeEmptyKeysAsNull();
    // The posts run one after another and stop at the first that is refused or fails. Models
    // posted before that point are already committed, so a false result can mean a partly stored
    // record; the rest stays pending and a repeated Save carries on from there.
    return m_employee.post() && m_addresses.post() && m_badges.post() && m_vacation.post();
}

bool TMitarbeiterDaten::setCostCentre(const QVariant& costCentreId)
{
    // An invalid value, NULL and 0 all mean no cost centre and are stored as NULL; 12 is stored as
    // 12. KOSTENSTELLE is emptied in either case, but only after KST_NR was accepted.
    const bool none = !costCentreId.isValid() || costCentreId.isNull() || costCentreId.toInt() == 0;
    return setValue(QStringLiteral("KST_NR"), none ? QVariant() : QVariant(costCentreId.toInt()))
           && setValue(QStringLiteral("KOSTENSTELLE"), QVariant());
}

// The empty entry of the drop-downs may reach the row as 0; the columns are keys.
void TMitarbeiterDaten::storeEmptyKeysAsNull()
{
    for (const QString& field : {QStringLiteral("MA_STANDARDLOHNARTID"), QStringLiteral("MA_GRPNR"), QStringLiteral("KST_NR")}) {
        const QVariant key = value(field);
        // Only a 0 is replaced. A key that is already NULL is left alone, so the row does not get
        // an edit that changes nothing.
        if (key.isValid() && !key.isNull() && key.toInt() == 0)
            setValue(field, QVariant());
    }
}

void TMitarbeiterDaten::Discard()
{
    // All four edits are dropped before Load, so that reopening the models meets no pending row.
    m_employee.cancel();
    m_addresses.cancel();
    m_badges.cancel();
    m_vacation.cancel();
    Load(m_employeeId);
}

// Addresses and badges

int TMitarbeiterDaten::AddAddress()
{
    // Both defaults are renewed for each new address, because the name may have been retyped since
    // the last one.
    m_addresses.setNewRowValue(QStringLiteral("ADR_NAME1"), value(QStringLiteral("MA_NAME")).toString());
    m_addresses.setNewRowValue(QStringLiteral("ADR_NAME2"), value(QStringLiteral("MA_VNAME")));
    return m_addresses.insertNewRow();
}

int TMitarbeiterDaten::AddBadge(const QDate& today)
{
    m_badges.setNewRowValue(QStringLiteral("AW_BEGIN"), today);
    return m_badges.insertNewRow();
}

// The period is judged first, and only a row that passes reaches BadgeNumberRefusal, whose answer
// is handed on unchanged. Begin and end on the same day pass, and a badge without an end is not
// compared at all. An empty text accepts the row.
QString TMitarbeiterDaten::badgeRefusal(const TRecord& row) const
{
    const QDate begin = row.value(QStringLiteral("AW_BEGIN")).toDate();
    const QDate end = row.value(QStringLiteral("AW_ENDE")).toDate();
    if (begin.isValid() && end.isValid() && end < begin)
        return QStringLiteral("Der Ausweis ist nur bis zum %1 gültig, das liegt vor seinem Beginn am %2.\r"
                              "Bitte korrigieren Sie \"gültig von\" oder \"gültig bis\".")
            .arg(end.toString(QStringLiteral("dd.MM.yyyy")), begin.toString(QStringLiteral("dd.MM.yyyy")));
    return BadgeNumberRefusal(m_data, row.value(QStringLiteral("AW_NR")).toString(), m_employeeId,
                              row.value(QStringLiteral("AW_BEGIN")), row.value(QStringLiteral("AW_ENDE")));
}
