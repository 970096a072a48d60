#include "database/ibvaluelist.h"

#include "database/meboibdb.h"
#include "database/messages.h"

namespace {

const QString kSectionPrefix = QStringLiteral("TW");

const QString kDeleteSql = QStringLiteral(
    "delete from VALUELIST\n"
    "where (SECTION = ?)\n"
    "and (IDENT = ?)");
const QString kInsertSql = QStringLiteral(
    "insert into VALUELIST\n"
    "(SECTION, IDENT, DATA)\n"
    "values\n"
    "(?, ?, ?)");
const QString kSelectSql = QStringLiteral(
    "select DATA from VALUELIST\n"
    "where (SECTION = ?)\n"
    "and (IDENT = ?)");

// The declared length of a column of VALUELIST: the column's domain in the relation fields,
// then that domain's length in characters. No row when the column (or the table) is missing.
const QString kColumnLengthSql = QStringLiteral(
    "select coalesce(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH)\n"
    "from RDB$RELATION_FIELDS R\n"
    "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE\n"
    "where R.RDB$RELATION_NAME = 'VALUELIST'\n"
    "and R.RDB$FIELD_NAME = ?");

// A write is undone as a whole when its delete succeeded and its insert failed.
const QString kSavepointSql = QStringLiteral("SAVEPOINT VALUELIST_WRITE");
const QString kRollbackSavepointSql = QStringLiteral("ROLLBACK TO SAVEPOINT VALUELIST_WRITE");
const QString kReleaseSavepointSql = QStringLiteral("RELEASE SAVEPOINT VALUELIST_WRITE");

// Upper case that stays inside ISO 8859-1: letters whose capital lies outside it (ÿ, µ) or
// is two letters (ß) are kept as they are, so the stored text is as long as the given one.
QString upperLatin1(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const QChar upper = c.toUpper();
        if (upper.unicode() <= 0xFF)
            c = upper;
    }
    return result;
}

} // namespace

TValueListLengthError::TValueListLengthError(const QString& field, int length)
    : db::DbError(QStringLiteral("Länge für Feld %1 (%2) wurde überschritten").arg(field).arg(length)),
      m_field(field), m_length(length)
{
}

TIBValueList::TIBValueList(TMeboIbDb& database) : m_transaction(database, db::Isolation::ReadCommittedNoWait)
{
    m_transaction.start();
    m_sectionLength = columnLength(QStringLiteral("SECTION"));
    m_identLength = columnLength(QStringLiteral("IDENT"));
    m_dataLength = columnLength(QStringLiteral("DATA"));
    if (!PassThrough())
        prepareStatements();
}

TIBValueList::~TIBValueList()
{
    m_delete.reset();
    m_insert.reset();
    m_select.reset();
    if (!m_transaction.isActive())
        return;
    try {
        m_transaction.commit();
    } catch (const db::DbError& e) {
        m_transaction.rollback();
        messages().error(QStringLiteral("Die Einstellungen der Datenbank konnten nicht gespeichert werden:\r\n")
                         + e.message());
    }
}

int TIBValueList::columnLength(const QString& column)
{
    return db::selectValue(m_transaction, kColumnLengthSql, {column}).toInt();
}

void TIBValueList::prepareStatements()
{
    m_delete = std::make_unique<db::FbStatement>(m_transaction);
    m_delete->prepare(kDeleteSql);
    m_insert = std::make_unique<db::FbStatement>(m_transaction);
    m_insert->prepare(kInsertSql);
    m_select = std::make_unique<db::FbStatement>(m_transaction);
    m_select->prepare(kSelectSql);
}

QString TIBValueList::NormalizedSection(const QString& section)
{
    // Blanks around the given section are dropped before the prefix, so that " Zeitscheibe"
    // and "Zeitscheibe" address the same entry.
    QString given = section.trimmed();
    if (given.startsWith(QLatin1Char('$')))
        given.remove(0, 1);
    return upperLatin1(kSectionPrefix + given.trimmed());
}

QString TIBValueList::NormalizedKey(const QString& key)
{
    return upperLatin1(key.trimmed());
}

void TIBValueList::checkLength(const QString& field, const QString& text, int length) const
{
    if (text.size() > length)
        throw TValueListLengthError(field, length);
}

void TIBValueList::WriteString(const QString& section, const QString& key, const QString& text)
{
    if (PassThrough())
        return;
    const QString storedSection = NormalizedSection(section);
    const QString storedKey = NormalizedKey(key);
    checkLength(QStringLiteral("SECTION"), storedSection, m_sectionLength);
    checkLength(QStringLiteral("IDENT"), storedKey, m_identLength);
    checkLength(QStringLiteral("DATA"), text, m_dataLength);
    replaceEntry(storedSection, storedKey, text);
}

void TIBValueList::replaceEntry(const QString& section, const QString& key, const QString& text)
{
    m_transaction.ensureStarted();
    db::execSql(m_transaction, kSavepointSql);
    try {
        m_delete->bindAll({section, key});
        m_delete->execute();
        m_insert->bindAll({section, key, text});
        m_insert->execute();
    } catch (const db::DbError&) {
        undoWrite();
        throw;
    }
    db::execSql(m_transaction, kReleaseSavepointSql);
}

void TIBValueList::undoWrite() noexcept
{
    try {
        db::execSql(m_transaction, kRollbackSavepointSql);
    } catch (const db::DbError&) {
        // Without the savepoint only the whole transaction can be undone; committing it
        // could keep the delete without its insert.
        m_transaction.rollback();
    }
}

QString TIBValueList::ReadString(const QString& section, const QString& key, const QString& def)
{
    if (PassThrough())
        return def;
    const QString storedSection = NormalizedSection(section);
    const QString storedKey = NormalizedKey(key);
    if (storedSection.size() > m_sectionLength || storedKey.size() > m_identLength)
        return def;
    m_transaction.ensureStarted();
    m_select->bindAll({storedSection, storedKey});
    m_select->execute();
    QVariant data;
    if (m_select->next())
        data = m_select->value(0);
    m_select->close();
    return data.isNull() ? def : data.toString();
}

void TIBValueList::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool TIBValueList::ReadBool(const QString& section, const QString& key, bool def)
{
    const QString text = ReadString(section, key, QString()).trimmed();
    bool isInteger = false;
    const qlonglong number = text.toLongLong(&isInteger);
    if (isInteger)
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}
