#include "database/dberror.h"

namespace db {

DbError::DbError(QString message, long code, bool missingFile)
    : m_message(std::move(message)), m_code(code), m_missingFile(missingFile),
      m_what(m_message.toLocal8Bit())
{
}

} // namespace db
